// SPDX-License-Identifier: MIT
// CLinkControlBinding: ties the edit boxes, up-down buttons, sliders and threshold labels
// that both data-communication windows have to their page model. It forwards what the
// user did (typing, an arrow click, a slider move) and shows what the model then holds;
// nothing it shows raises a handler of its own.
//
// Keyboard: the edit boxes take digits only, and Up/Down in an edit box step its up-down
// button, so every value can be reached without a mouse.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "datacomm/core/page_controls.h"

class CUpDownButton;
class QLabel;
class QLineEdit;
class QSlider;

struct LinkControlWidgets {
  QLineEdit* billingEdit;
  QLineEdit* openTimeEdit;
  QLineEdit* closeTimeEdit;
  CUpDownButton* billingUpDown;
  CUpDownButton* openTimeUpDown;
  CUpDownButton* closeTimeUpDown;
  QSlider* openSlider;
  QSlider* closeSlider;
  QLabel* openLabel;
  QLabel* closeLabel;
};

struct LinkControlHandlers {
  std::function<void(EditBox, const std::string&)> typed;
  std::function<void(EditBox, int)> stepped;
  std::function<void(Slider, int)> moved;
};

class CLinkControlBinding : public QObject {
  Q_OBJECT

 public:
  CLinkControlBinding(const LinkControlWidgets& widgets, LinkControlHandlers handlers,
                      QObject* parent);

  void Show(const LinkControls& values);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* Edit(EditBox box) const;
  CUpDownButton* UpDown(EditBox box) const;
  QSlider* SliderFor(Slider slider) const;
  void OnSliderAction(Slider slider, int action);

  LinkControlWidgets w;
  LinkControlHandlers handlers;
  LinkControls shown;
};

// SPDX-License-Identifier: MIT
// CPhonePage: the page of one telephone port on the telephone settings window. It holds
// the port's rules and record (PhonePageModel) and one CPhonePageLink, binds the controls
// of its form (phone/phone_page.ui) to the rules, and writes both ports on Apply and
// OK. Its boxes, the adapter's "Error" box included, belong to the page's window.
//
//   Start()     read the adapter and show the port; false when the page closed the window
//   OnApply()   this port, then the other page's port; the window stays and, when both
//               were written, has its window say so (statusWord)
//   OnOK()      the same, then the window closes; OnCancel() closes it, writing nothing
//
// Edits and the lists' in-place editor take digits only (typed or pasted). The page does not
// know its window's class: it says through closeRequested when the window should close.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "phone/core/phone_page_link.h"
#include "phone/core/phone_page_model.h"

class CNumberList;
class QLineEdit;

namespace Ui {
class CPhonePage;
}

inline constexpr const char* kBothPortsWrittenText =
    QT_TRANSLATE_NOOP("CPhonePage", "PHONE 1, PHONE 2 설정을 기록했습니다.");

class CPhonePage : public QWidget {
  Q_OBJECT

 public:
  CPhonePage(const ProgramState& state, int port, std::int32_t& pcmLaw, QWidget* window);
  ~CPhonePage() override;

  void SetOtherPage(CPhonePage* page) { otherPage = page; }
  int Port() const { return model.Port(); }
  PhonePageModel& Model() { return model; }
  CPhonePageLink& Link();
  // The control with this id on the form (tests, the window's keyboard focus).
  QWidget* Control(PageControl control) const;
  CNumberList* List(NumberListId list) const;

  bool Start();
  // Puts the rules' marks, states, texts and rows into every control.
  void ShowRecord();
  // What the adapter holds on this port as far as the page knows: its opening read-out,
  // or its last write that went through.
  const PhonePortSettings& HeldRecord() const { return held; }
  std::int32_t HeldLaw() const { return heldLaw; }

 signals:
  // The window should close with this QDialog result: from OK and Cancel, and from a start
  // that failed (then before the window has shown).
  void closeRequested(int result);
  // The word the window shows after an action ("" takes it away): after Apply, that both
  // ports were written.
  void statusWord(const QString& word);
  // Before the first byte of OK (apply false) or Apply (true).
  void aboutToWrite(bool apply);

 public slots:
  void OnApply();
  void OnOK();
  void OnCancel();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class PageLink;

  void ConnectControls();
  void SetHelpTexts();
  void SetAccessibleNames();
  void AfterAction();
  void Warn(std::string_view text);
  // Rows into the record, then this port's write.
  bool WriteOwnPort();
  bool WriteBothPorts();
  void FilterTyping(QObject* control);

  const ProgramState& state;
  std::unique_ptr<Ui::CPhonePage> ui;
  PhonePageModel model;
  std::int32_t& pcmLaw;  // the window's, shared with the other page
  CPhonePage* otherPage = nullptr;
  PhonePortSettings held{};
  std::int32_t heldLaw = 0;
  std::unique_ptr<PageLink> link;
  std::vector<std::pair<PageControl, QWidget*>> controls;
};

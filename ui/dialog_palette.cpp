// SPDX-License-Identifier: MIT
#include "ui/dialog_palette.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPalette>

namespace {

// The Window role of every QDialog gets this grey.
const QColor kGrey(192, 192, 192);
const QColor kDisabledText(128, 128, 128);  // still reads on the grey ground

// The text roles drawn straight on the dialog's ground.
void SetTextColours(QPalette& palette) {
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::WindowText, Qt::black);
  // Disabled text is mid-grey rather than black, so it still looks disabled on the grey ground.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledText);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
}

class DialogTextColours final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Polish reaches each widget once before it is first shown; returning false never swallows the
    // event.
    if (event->type() != QEvent::Polish || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Top-level windows get the class-wide QDialog palette instead; widgets in non-dialog windows
    // keep the desktop's colours.
    if (widget->isWindow() || qobject_cast<QDialog*>(widget->window()) == nullptr) return false;
    QPalette palette = widget->palette();
    const QPalette before = palette;
    SetTextColours(palette);
    // The palette is set only when a colour actually changed, leaving already-correct widgets
    // untouched.
    if (palette != before) widget->setPalette(palette);
    return false;
  }
};

}  // namespace

void UseGreyDialogs(QApplication& app) {
  QPalette dialogPalette = QApplication::palette();
  dialogPalette.setColor(QPalette::Window, kGrey);
  SetTextColours(dialogPalette);
  // Applies to QDialog and its subclasses only, so the main window is unaffected.
  QApplication::setPalette(dialogPalette, "QDialog");
  // Parented to the application, the filter lives as long as it does.
  app.installEventFilter(new DialogTextColours(&app));
}

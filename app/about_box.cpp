// SPDX-License-Identifier: MIT
#include "app/about_box.h"

#include "ui/pictures.h"
#include "ui_about_box.h"

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::CAboutBox>()) {
  ui->setupUi(this);
  const QIcon icon = ProgramIcon();
  setWindowIcon(icon);
  // The pixmap is made at 48 x 48 logical pixels times the window's device pixel ratio, so a 2.0
  // display gets a sharp 96 x 96 picture.
  ui->programIcon->setPixmap(icon.pixmap(QSize(48, 48), devicePixelRatioF()));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // The dialog keeps its layout's size and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

CAboutBox::~CAboutBox() = default;

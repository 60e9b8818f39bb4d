// SPDX-License-Identifier: MIT
// CPhoneSetupDlg: the modal window "전화 설정" with the tabs "PHONE 1" and "PHONE 2", one
// telephone port page on each, and the PCM law both ports share. It is made once and
// opened again and again; the pages keep their records and list choice between openings.
//
// Open() makes both pages read the adapter (port 1 first) and then shows the window on
// the tab that the state's selectedPhonePort names. A page whose start fails closes the
// window before it is shown (the other page still reads). The window writes nothing itself: the
// pages' OK and Apply do; its close box and Esc are Cancel, which puts both pages back to what they
// held at the opening or the last Apply.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>

class CPhonePage;
class QTabWidget;
struct ProgramState;

namespace Ui {
class CPhoneSetupDlg;
}

class CPhoneSetupDlg : public QDialog {
  Q_OBJECT

 public:
  // Opens on the tab of the state's selectedPhonePort.
  explicit CPhoneSetupDlg(const ProgramState& state, QWidget* parent = nullptr);
  ~CPhoneSetupDlg() override;

  // Returns when the window has closed (or did not open).
  int Open();

  CPhonePage* Page(int port) const { return pages[port == 1 ? 0 : 1]; }
  QTabWidget* Tabs() const;
  std::int32_t PcmLaw() const { return pcmLaw; }

 public slots:
  void reject() override;

 signals:
  // Both pages have read the adapter and the window is about to show (tests).
  void opened();

 private:
  const ProgramState& state;
  std::unique_ptr<Ui::CPhoneSetupDlg> ui;
  std::int32_t pcmLaw = 0;  // 0 A-law, 1 µ-law; before the pages, which refer to it
  std::array<CPhonePage*, 2> pages{};
  bool closedByPage = false;
  bool starting = false;  // the pages are reading: a close only sets the result

  // A page's close: done(), or during the pages' start (a failed read) only the result.
  void CloseFromPage(int result);
};

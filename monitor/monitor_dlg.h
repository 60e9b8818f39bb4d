// SPDX-License-Identifier: MIT
// CMonitorDlg ("Monitor Dialog"): the adapter's own console in a window, and the place
// where a firmware download starts when the adapter announces one.
//
// DoModal() opens the console's link (CMonitorLink) on the current
// port and speed and runs the window until Escape or the close box; the link is closed
// when it ends. The adapter's text arrives on the link's reader thread (ConsoleInbox) and
// is taken into the text page on the user-interface thread: at once when the line was
// quiet, then once a frame for as long as more keeps coming;
// typed keys go to the adapter one byte at a time and are not drawn (the adapter echoes).
//
// An announcement, as the link tells it (never the text itself), starts DownloadFirmware(): the
// open-file dialog, then the transfer (monitor/core/firmware_transfer.h) on this thread. Its waits
// keep the window painting (the program's wait hook); the keys reach the window, where Esc and
// the close box ask to stop the transfer after the block in flight. The progress line and bar
// follow each block, and the result is left in the history as a note.
//
// The console's own keys and its context menu (ConsoleCommand) copy, paste, scroll back,
// clear the page, keep a session log and reconnect. A hang-up of the port (the link's
// reader ended) is watched for a few times a second and written into the history as a
// note of the console's own. The log (monitor/core/session_log.h) is written on the
// reader thread as the bytes come, sent bytes marked; its start, end and a failed write
// are notes, and the window's title names it while it runs, so the page keeps its size.
#pragma once

#include <QClipboard>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "monitor/core/console_text.h"
#include "monitor/core/firmware_block.h"
#include "monitor/core/firmware_transfer.h"
#include "monitor/core/monitor_link.h"
#include "monitor/core/session_log.h"

class CConsoleView;

// What the console's own keys do; every other key goes to the adapter as before.
enum class ConsoleCommand {
  PageUp,  // scroll-back
  PageDown,
  Top,     // the oldest line held
  Newest,  // back to the live line
  Copy,
  Paste,
  SelectAll,
  ClearPage,  // the page empties; its lines stay in the history
  StartLog,   // asks for a file
  StopLog,
  LogTimestamps,  // on or off, for the running log and the next
  Reconnect,      // after the line dropped: the port opened again
};

class CMonitorDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CMonitorDlg(const ProgramState& state, QWidget* parent = nullptr);
  ~CMonitorDlg() override;

  // Opens the console and runs it modally; 0 when it could not open.
  int DoModal();
  // The opening alone: page, link. False, after its message, when the console
  // cannot open; "COM Port ." comes once the window is up and the console opens anyway.
  bool OpenConsole();

  const CConsoleText& Text() const { return text; }
  CConsoleView* View() const { return view; }
  CMonitorLink& Monitor() { return monitor; }
  bool Transferring() const { return transferring; }
  // The port hung up (or could not be opened again); reconnect is offered.
  bool LineDown() const { return lineDropped || !monitor.IsOpen(); }
  // What the command's key or menu entry does.
  void Run(ConsoleCommand command);
  // Starts the session log at `path` (asked for by the menu); false after a box saying why.
  bool StartLog(const QString& path);
  void StopLog();
  const SessionLog& Log() const { return log; }
  // The outcome of the last transfer, for whoever watches (tests, automation).
  const TransferReport& LastTransfer() const { return lastTransfer; }

 signals:
  void transferEnded();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // Text an input method composed (Korean typed through one) goes out as typed keys do.
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Text from the adapter, with where the link said an announcement's LF ended.
  struct Batch {
    struct Mark {
      std::size_t end;  // just after the LF
      Announcement which;
    };
    std::string bytes;
    std::vector<Mark> marks;
    // What follows `from`, with the marks after `firstMark`, counted from there.
    Batch Rest(std::size_t from, std::size_t firstMark) const;
  };

  // Reader thread side: collects chunks, and asks once for them to be taken in.
  class ConsoleInbox final : public ConsoleSink {
   public:
    explicit ConsoleInbox(CMonitorDlg& owner) : dialog(owner) {}
    void AdapterText(std::string_view bytes) override;
    void DownloadRequested(Announcement which) override;
    void Received(std::string_view bytes, bool console) override;
    Batch Take();
    // As Take, but after a streaming batch the window looks again within a frame, so the
    // chunks that come meanwhile need not wake it. A smaller batch (an echo of typed keys)
    // leaves the next text to wake it at once.
    Batch TakeWhileStreaming();
    void PutBack(Batch rest);

   private:
    void Post();
    CMonitorDlg& dialog;
    bool logRaw = false;  // the chunk being handed on went to the log as read (reader thread)
    std::mutex mutex;
    Batch pending;
    bool posted = false;
  };

  Q_INVOKABLE void TakeAdapterText();
  void Paste(QClipboard::Mode mode);
  void ShowContextMenu(QPoint globalPos);
  void WatchLine();
  void Reconnect();
  void AskToStopTransfer();
  void AskForLog();
  void WatchLog();  // a failed log write is said once
  void ShowLogState();
  void AddNote(const QString& note);
  void WriteTyped(const std::string& bytes);
  QString ChooseImageFile();  // empty when the user cancelled
  void DownloadFirmware(FirmwareVariant variant);

  CConsoleText text;
  CConsoleView* view;
  SessionLog log;           // before the inbox and the link, whose reader writes it
  bool logRunning = false;  // as the title and the notes last said
  bool logTimestamps = false;
  ConsoleInbox inbox{*this};
  CMonitorLink monitor;
  QTimer lookAgain;  // while text streams in: one wake-up a frame, not one a chunk
  QTimer lineWatch;  // looks for a hang-up while the link is open
  bool lineDropped = false;
  bool choosingFile = false;
  bool transferring = false;
  bool stopAsked = false;              // Yes to the stop question: no block after this one
  QPointer<QMessageBox> stopQuestion;  // up while the user decides
  TransferReport lastTransfer;
};

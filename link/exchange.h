// SPDX-License-Identifier: MIT
// The exchange with the adapter, in one place: set the owner and receive mode, drop what
// an earlier exchange left behind, open at a port and speed, send a command and wait for
// the reply or the bound, close. A LinkSession holds the port open for a sequence of
// commands and closes it at the end of its scope; Exchange() is one command on its own.
//
// The wait is on the event the receive mode completes: in modes 1, 2 and 3 the owner's
// slot event of that mode's kind, in modes 5..8 the link's own. Every outcome comes back
// as a value, so a window and the command line tell a refused port, a dead line and a
// silent adapter apart without looking into the link.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

class CCommLink;
class CLinkOwner;
struct ProgramState;

enum class ExchangeStatus {
  Reply,        // the mode's reply came ("OK", ".", the read-out, the probe's answer)
  ErrorReply,   // it came, and refused the command (IsErrorReply; AODI "ERROR")
  TimedOut,     // nothing complete within the bound
  OpenFailed,   // the port cannot be opened: the link's LastOpenFailure() says why
  LineRefused,  // opened, but the line settings were refused (closed again)
  WriteFailed,  // the command was not queued in full: writeError says why
};

struct ExchangeResult {
  ExchangeStatus status = ExchangeStatus::TimedOut;
  std::string reply;   // modes 1, 2 and 3: the text that completed the reply
  int writeError = 0;  // errno of the failed write (WriteFailed)
  bool Replied() const {
    return status == ExchangeStatus::Reply || status == ExchangeStatus::ErrorReply;
  }
};

// Where an exchange opens: a port number and a line speed.
struct LinkLine {
  std::int32_t port = 0;
  std::int32_t speed = 0;
  std::string device;  // opened instead of the port's own device when not empty
};
// The state's port, speed and named device as they are now.
LinkLine LineOf(const ProgramState& state);

class LinkSession {
 public:
  // Opens `link` for `owner` in receive `mode`; LinkLine from the state: its port and
  // speed as they are now. Mode 5 keeps what the probe collected before (the detection
  // searches a word split between candidates); every other mode starts empty.
  LinkSession(CCommLink& link, const LinkLine& line, CLinkOwner* owner, std::int32_t mode);
  LinkSession(CCommLink& link, const ProgramState& state, CLinkOwner* owner, std::int32_t mode);
  ~LinkSession();
  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  // Reply when the port is open; otherwise OpenFailed or LineRefused.
  ExchangeStatus Opening() const { return opening; }
  bool IsOpen() const { return opening == ExchangeStatus::Reply; }

  // Writes `command` and waits up to `wait` for the mode's reply.
  ExchangeResult Send(std::string_view command, std::chrono::milliseconds wait);
  // Writes `command` and awaits nothing (the menu's reset): Reply or WriteFailed.
  ExchangeResult Post(std::string_view command);
  // Closes before the end of the scope.
  void Close();

 private:
  CCommLink& link;
  ExchangeStatus opening;
};

// One command on its own: open, send, wait, close. An unopened port gives its status at
// once, nothing written.
ExchangeResult Exchange(CCommLink& link, const ProgramState& state, CLinkOwner* owner,
                        std::int32_t mode, std::string_view command,
                        std::chrono::milliseconds wait);

// Writes `command` on the open link and waits for the current mode's reply: the step
// every session's Send takes, and the link's own Probe and QueryAodi on a port the
// detection keeps open.
ExchangeResult SendOnOpenLink(CCommLink& link, std::string_view command,
                              std::chrono::milliseconds wait);

// What a window shows for a session that did not open: `cannotOpen` for a port that cannot
// be opened, `notUp` for one whose line settings were refused; empty when it is open.
std::string_view OpeningProblem(const LinkSession& session, std::string_view cannotOpen,
                                std::string_view notUp);

// What a window shows for a step that went unanswered: its time-out message, with the port
// and the reason on a second line when the write failed; empty when it was answered.
std::string StepProblem(const ExchangeResult& result, std::string_view timeoutMessage,
                        const CCommLink& link);

// "write failed: Input/output error".
std::string WriteFailedText(int error);

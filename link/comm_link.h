// SPDX-License-Identifier: MIT
// CCommLink: one serial link to the adapter and the collector of its replies.
//
// Exchanges go through link/exchange.h (owner, receive mode, open, write and wait, close).
// Open starts a reader thread that reads queued input in chunks (at most 2047 bytes plus the
// terminating NUL) until the queue is empty, and hands each chunk, with any NUL bytes in it
// dropped, to the handler of the current receive mode (receive_modes.cpp). Close stops and
// joins it.
//
// Link-driven exchanges: SendReset, ReadOut(6|7), QueryAodi; the probe of detection.
// Each first drops a signal left by a reply that came after an earlier wait had given
// up, so a wait only ever ends on a reply to its own command.
// A hang-up of the device ends the reader: a wait in flight times out as with a silent
// adapter, and a later write fails (LastWriteError).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "link/link_owner.h"
#include "link/probe_scanner.h"
#include "platform/auto_reset_event.h"
#include "platform/serial_port.h"
#include "settings/program_state.h"

// Receive mode 4 keeps the first 14 characters of the current adapter line.
inline constexpr std::size_t kMonitorLineSize = 14;

enum ReceiveMode : std::int32_t {
  kModePhoneWrite = 1,
  kModeDataCommWrite = 2,
  kModeDot = 3,
  kModeConsole = 4,
  kModeProbe = 5,
  kModePhoneReadOut = 6,
  kModeDataCommReadOut = 7,
  kModeAodiQuery = 8,
};

inline constexpr std::size_t kReaderChunkSize = 2048;
// The erase command that SendReset writes; the adapter answers "OK" after it.
inline constexpr std::string_view kResetCommand = "AT$RESET\r";
inline constexpr auto kReadOutWait = std::chrono::milliseconds(1500);
inline constexpr auto kAodiQueryWait = std::chrono::milliseconds(1500);
// In the console only: how long the reader lets text gather after handing some on.
inline constexpr auto kConsoleGather = std::chrono::milliseconds(20);

class CCommLink {
 public:
  CCommLink();
  virtual ~CCommLink();
  CCommLink(const CCommLink&) = delete;
  CCommLink& operator=(const CCommLink&) = delete;

  void SetOwner(CLinkOwner* ownerObject);
  CLinkOwner* Owner() const { return owner.load(); }
  // The port and speed of the next Open (8 data bits, no parity, one stop bit always).
  void Configure(std::uint32_t port, std::uint32_t lineSpeed);
  // -1: cannot open; 0: opened but line settings refused (closed again); 1: open.
  int Open();
  // The one way an exchange opens its link: at this port and speed, as Configure + Open.
  // A `named` device that is not empty is opened instead of the one the port's name leads to.
  int OpenAt(std::int32_t port, std::int32_t lineSpeed, std::string_view named = {});
  // Why the last Open did not give an open port (problem None when it did), and the
  // device path it tried ("" when the port name leads to none).
  platform::OpenFailure LastOpenFailure() const { return openFailure; }
  const std::string& DevicePath() const { return devicePath; }
  // Hands exactly `length` bytes to the driver (within 1000 ms); returns once they are
  // queued, not when they are out, so a close right after must not purge output. True
  // when every byte was queued; otherwise LastWriteError() says why (errno; EBADF when
  // the link is not open).
  bool Write(const void* bytes, std::size_t length);
  int LastWriteError() const { return writeError; }
  std::size_t ReadQueued(void* buffer, std::size_t capacity);
  int CloseDevice();
  int Close();

  bool IsOpen() const { return device; }
  // The device hung up (or went away) since the last Open: its reader has ended.
  bool HungUp() const { return hungUp.load(); }
  // Receive mode of the next chunks; set by owners and by the link-driven operations.
  void SetReceiveMode(std::int32_t mode) { receiveMode.store(mode); }
  std::int32_t ReceiveModeValue() const { return receiveMode.load(); }

  // Link-driven operations (user-interface thread, blocking).
  // On the state's port and speed.
  void SendReset(const ProgramState& state);
  // 1 when the read-out came within 1500 ms, else 0; the port is closed on return. A port
  // that cannot be opened gives 0 at once, nothing written or waited for
  // (LastOpenFailure says why).
  int ReadOut(const ProgramState& state, std::int32_t mode);
  // On the open link: the answer goes to `aodiCapable` (1 "OK", 0 "ERROR"); without an
  // answer it keeps its value.
  void QueryAodi(std::int32_t& aodiCapable);
  // Sets receive mode 5, writes the probe on the open link and waits for an answer.
  // What the probe has collected is left alone: the detection empties it once for all
  // candidates.
  bool Probe(std::chrono::milliseconds wait);
  void ClearPendingReply();
  // Drops a signal left by a reply that came after an earlier wait had given up (on the
  // event of the current receive mode), and unless `keepCollected` the text collected.
  void DropLeftovers(bool keepCollected);
  // The event a reply in the current receive mode sets: the owner's slot event of the
  // mode's kind in modes 1..3, the link's own in modes 5..8; null otherwise.
  platform::AutoResetEvent* ReplyEvent();
  // In modes 1..3 the reply handed to the owner's slot (read after a wait on ReplyEvent);
  // "" in the other modes.
  std::string ReplyText() const;
  // Copy of the text collected since the last complete reply; in receive mode 5 only the
  // last few bytes, which the probe keeps for a word split between chunks.
  std::string PendingReply() const;
  // In receive mode 3, what the adapter said without a "." since the last one (its last
  // bytes): what a block that failed got instead of its acknowledgement.
  std::string UnacknowledgedWords() const;
  // Bytes the reader has handed to the receive-mode handlers since the link was made;
  // counted after each handler returns, so a caller that sees its bytes counted knows
  // they have been judged.
  std::uint64_t HandledBytes() const { return handledBytes.load(); }

  // The line receive mode 4 is collecting; read it only with the link closed (the reader
  // owns it while open).
  std::string_view MonitorLine() const { return {monitorLine, kMonitorLineSize}; }
  std::int32_t MonitorLineLength() const { return monitorLineLength; }
  // The answer receive mode 8 last completed with: 1 "OK", 0 "ERROR".
  std::int32_t AodiAnswer() const { return aodiAnswer.load(); }

  std::uint8_t PortNumber() const { return portNumber; }
  std::uint32_t Speed() const { return speed; }

 private:
  friend class ReceiveFeed;  // tests hand chunks to the receive modes without a device

  void ReaderThread(std::stop_token stop);
  void GatherConsoleText(std::stop_token stop);
  // One chunk of `length` bytes as read (room for one more byte after it): NUL bytes
  // dropped, then handed to the current receive mode.
  void HandOn(char* bytes, std::size_t length, std::stop_token stop);
  // Receive-mode handlers (receive_modes.cpp), on the reader thread, one call per chunk.
  void Dispatch(std::string_view chunk, std::stop_token stop);
  void HandleOwnerReply(std::optional<OwnerKind> kind, std::string_view chunk,
                        std::stop_token stop);
  void HandleDot(std::string_view chunk);
  void HandleConsole(std::string_view chunk);
  Announcement MonitorLineAnnouncement() const;
  void HandleProbe(std::string_view chunk);
  void HandleReadOut(std::optional<OwnerKind> kind, std::string_view chunk);
  void HandleAodi(std::string_view chunk);
  ReplySlot SlotFor(std::optional<OwnerKind> kind) const;
  std::optional<OwnerKind> OwnerDataCommKind() const;
  // The owner's slot of a receive mode that hands replies to it (1..3).
  ReplySlot OwnerReplySlot() const;

  std::uint8_t portNumber = 0;
  std::string namedDevice;  // from OpenAt; Configure clears it
  std::uint32_t speed = 0;
  platform::SerialPort port;
  platform::OpenFailure openFailure;
  int writeError = 0;  // errno of the last Write that fell short, else 0
  std::string devicePath;
  bool device = false;              // open serial device
  std::atomic<bool> hungUp{false};  // set by the reader, cleared by Open
  std::jthread reader;              // running while open; joined by CloseDevice
  mutable std::mutex pendingMutex;  // guards pendingReply (reader and user-interface thread)
  std::string pendingReply;
  std::string unacknowledgedWords;  // mode 3; guarded by pendingMutex too
  ProbeScanner probeScanner;        // receive mode 5; guarded by pendingMutex
  std::atomic<CLinkOwner*> owner{nullptr};
  platform::AutoResetEvent replyEvent;
  std::atomic<std::int32_t> receiveMode{0};
  std::atomic<std::uint64_t> handledBytes{0};
  // What receive mode 8 last completed with: 1 "OK", 0 "ERROR"; set before replyEvent.
  std::atomic<std::int32_t> aodiAnswer{0};
  // Mode 4's line collector, the reader's alone while open; each Open starts a new line,
  // so a line half-collected in an earlier session never completes an announcement.
  char monitorLine[kMonitorLineSize] = {};
  std::int32_t monitorLineLength = 0;
};

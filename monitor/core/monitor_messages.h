// SPDX-License-Identifier: MIT
// The monitor console's and the firmware transfer's messages, word for word.
#pragma once

#include <string>

#include "platform/notifier.h"
#include "platform/translatable.h"

inline const platform::Message kPortNotOpened{
    platform::kProgramCaption, QUORVEL_TEXT("core", "포트가 이미 열려 있거나 올바르지 않습니다.")};
inline const platform::Message kLineSettingsRefused{platform::kProgramCaption, "COM Port ."};
// Shown with the error icon.
inline const platform::Message kImageNotFound{"Error!!",
                                              QUORVEL_TEXT("core", "파일을 찾을수가 없습니다!")};
// An image that exists but cannot be sent; each says what is wrong with it.
inline const platform::Message kImageUnreadable{"Error!!",
                                                QUORVEL_TEXT("core", "파일을 열 수 없습니다!")};
inline const platform::Message kImageNotRegular{
    "Error!!", QUORVEL_TEXT("core", "펌웨어 이미지 파일이 아닙니다! (폴더나 장치입니다)")};
inline const platform::Message kImageTooLarge{
    "Error!!",
    QUORVEL_TEXT("core", "파일이 너무 큽니다! 펌웨어 이미지는 16 MB를 넘을 수 없습니다.")};
// An empty image is never handed to the adapter.
inline const platform::Message kImageEmpty{
    "Error!!", QUORVEL_TEXT("core", "빈 파일입니다! 보낼 내용이 없습니다.")};
inline const platform::Message kDownloadingError{platform::kProgramCaption, "Downloading Error!!!"};

// The console's own line in its history when the port hangs up or the device goes.
inline const std::string kLineDroppedNote = QUORVEL_TEXT("core", "*** 연결이 끊어졌습니다 ***");
// A paste asked about first: what is unusual about it, then the question.
inline const std::string kPasteTooLong = QUORVEL_TEXT("core", "붙여넣을 글이 4 KB를 넘습니다");
inline const std::string kPasteHasControls =
    QUORVEL_TEXT("core", "붙여넣을 글에 제어 문자가 들어 있습니다.");
inline const std::string kPasteQuestion = QUORVEL_TEXT("core", "그대로 어댑터에 보낼까요?");

// The firmware download: its file chooser, and the question before stopping it.
inline const std::string kImageChooserTitle = QUORVEL_TEXT("core", "펌웨어 이미지 선택");
inline const std::string kImageFilter = QUORVEL_TEXT("core", "펌웨어 이미지 (*.bin)");
inline const std::string kAllFilesFilter = QUORVEL_TEXT("core", "모든 파일 (*)");
inline const std::string kStopDownloadQuestion = QUORVEL_TEXT("core", "다운로드를 멈출까요?");

// The console's log: its start, end and a failed write as lines of the console's own
// (the path or the system's reason between), a refused file in a box.
inline const std::string kLogStartedNote = QUORVEL_TEXT("core", "*** 로그 저장 시작: ");
inline const std::string kLogStoppedNote = QUORVEL_TEXT("core", "*** 로그 저장 끝 ***");
inline const std::string kLogFailedNote = QUORVEL_TEXT("core", "*** 로그를 쓸 수 없습니다: ");
inline const std::string kLogFailedNoteEnd = QUORVEL_TEXT("core", " (로그 없이 계속합니다) ***");
inline const platform::Message kLogNotRegular{
    "Error!!", QUORVEL_TEXT("core", "로그 파일로 쓸 수 없습니다! (폴더나 FIFO, 장치입니다)")};
inline const platform::Message kLogUnopenable{"Error!!",
                                              QUORVEL_TEXT("core", "로그 파일을 열 수 없습니다!")};

// SPDX-License-Identifier: MIT
// The names the settings windows give each setting of a settings document, for the
// difference window of Setup › 설정 불러오기...: a control's own label, led by the frame,
// settings group or B-channel tab it sits under where the label alone repeats
// ("AODI Setting - 1st B-Channel - 채널 열기 조건 - 데이타량 감시시간 (secs)"). The
// data-communication names follow the window of the adapter's kind; list entries carry
// the row number the list shows ("단축 다이얼 설정 03"). No Qt: UTF-8 text.
#pragma once

#include <string>

#include "datacomm/core/data_comm_settings.h"

// `part` and `field` as a settings difference names them ("datacomm", "phone1",
// "phone2"; "callBump", "speedDial[3]"). A field no window shows keeps its own name.
std::string SettingLabel(DataCommVariant variant, const std::string& part,
                         const std::string& field);

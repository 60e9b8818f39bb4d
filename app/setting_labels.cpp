// SPDX-License-Identifier: MIT
#include "app/setting_labels.h"

#include <string_view>
#include "platform/translatable.h"

namespace {

// `label` is the AODI window's name for a data-communication field and port 1's for a
// telephone field; `second` the ML-PPP window's or port 2's where it differs. Radio
// choices carry their buttons' texts, as the difference window shows bare numbers.
struct LabelRow {
  // Compared with the part a difference names only as to whether it is a phone part, so one phone
  // row serves both phone1 and phone2.
  std::string_view part;  // "datacomm" or "phone"
  std::string_view field;
  std::string_view label;
  // Empty when both windows or both ports show the same text; SettingLabel then uses label for
  // either.
  std::string_view second = {};
};

// Searched front to back, and the first row whose field and kind of part match wins, so each field
// appears once per kind. Data-communication fields are listed with their index in brackets, as
// whole names, while phone list fields are listed bare and get their row number added.
constexpr LabelRow kLabels[] = {
    {"datacomm", "callBump", QUORVEL_TEXT("core", "128K통신중 전화 착발신 가능 (Call Bump)")},
    {"datacomm", "secondChannelOff", QUORVEL_TEXT("core", "두번째 B-채널 사용안함")},
    {"datacomm", "idleDisconnect",
     QUORVEL_TEXT("core", "통신 미사용시 연결 해제 - 시간 (1 = 10 min, 2 = 20 min, 3 = 30 min)")},
    {"datacomm", "idleDisconnectOn", QUORVEL_TEXT("core", "통신 미사용시 연결 해제")},
    {"datacomm", "trafficLinkControl", QUORVEL_TEXT("core", "통신량에 따른 Link 관리")},
    {"datacomm", "billingInterval[0]",
     QUORVEL_TEXT("core", "AODI Setting - 전화요금 단위시간 (secs)")},
    {"datacomm", "billingInterval[1]",
     QUORVEL_TEXT("core", "MODEM 128k Setting - 전화요금 단위시간 (secs)"),
     QUORVEL_TEXT("core", "통신량에 따른 Link 관리 - 전화요금 단위시간 (secs)")},
    {"datacomm", "openMonitorTime[0]",
     QUORVEL_TEXT("core",
                  "AODI Setting - 1st B-Channel - 채널 열기 조건 - 데이타량 감시시간 (secs)")},
    {"datacomm", "openMonitorTime[1]",
     QUORVEL_TEXT("core",
                  "AODI Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 감시시간 (secs)")},
    {"datacomm", "openMonitorTime[2]",
     QUORVEL_TEXT("core",
                  "MODEM 128k Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 감시시간 (secs)"),
     QUORVEL_TEXT("core",
                  "통신량에 따른 Link 관리 - 두번째 채널 열기 조건 - 데이타량 감시시간 (secs)")},
    {"datacomm", "closeMonitorTime[0]",
     QUORVEL_TEXT("core",
                  "AODI Setting - 1st B-Channel - 채널 닫기 조건 - 데이타량 감시시간 (secs)")},
    {"datacomm", "closeMonitorTime[1]",
     QUORVEL_TEXT("core",
                  "AODI Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 감시시간 (secs)")},
    {"datacomm", "closeMonitorTime[2]",
     QUORVEL_TEXT("core",
                  "MODEM 128k Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 감시시간 (secs)"),
     QUORVEL_TEXT("core",
                  "통신량에 따른 Link 관리 - 두번째 채널 닫기 조건 - 데이타량 감시시간 (secs)")},
    {"datacomm", "openThreshold[0]",
     QUORVEL_TEXT("core", "AODI Setting - 1st B-Channel - 채널 열기 조건 - 데이타량 기준치(%)")},
    {"datacomm", "openThreshold[1]",
     QUORVEL_TEXT("core", "AODI Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 기준치(%)")},
    {"datacomm", "openThreshold[2]",
     QUORVEL_TEXT("core",
                  "MODEM 128k Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 기준치(%)"),
     QUORVEL_TEXT("core", "통신량에 따른 Link 관리 - 두번째 채널 열기 조건 - 데이타량 기준치(%)")},
    {"datacomm", "closeThreshold[0]",
     QUORVEL_TEXT("core", "AODI Setting - 1st B-Channel - 채널 닫기 조건 - 데이타량 기준치(%)")},
    {"datacomm", "closeThreshold[1]",
     QUORVEL_TEXT("core", "AODI Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 기준치(%)")},
    {"datacomm", "closeThreshold[2]",
     QUORVEL_TEXT("core",
                  "MODEM 128k Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 기준치(%)"),
     QUORVEL_TEXT("core", "통신량에 따른 Link 관리 - 두번째 채널 닫기 조건 - 데이타량 기준치(%)")},

    {"phone", "pcmLaw", "PCM Mode (0 = A_LAW, 1 = U_LAW)"},
    {"phone", "forwardNumber", QUORVEL_TEXT("core", "자체 착신전환 - 착신 번호")},
    {"phone", "forwardWait", QUORVEL_TEXT("core", "자체 착신전환 - 착신전환 대기시간")},
    {"phone", "multipleNumber", QUORVEL_TEXT("core", "복수번호 착신 - 번호")},
    {"phone", "multipleNumberOn", QUORVEL_TEXT("core", "복수번호 착신")},
    {"phone", "mainNumberOn", QUORVEL_TEXT("core", "주번호 착신")},
    {"phone", "subNumber", QUORVEL_TEXT("core", "부번호 착신 - 번호")},
    {"phone", "subNumberOn", QUORVEL_TEXT("core", "부번호 착신")},
    {"phone", "dialingMode", QUORVEL_TEXT("core", "Dialing 방식 (0 = Enbloc, 1 = Overlap)")},
    {"phone", "priorityRing", QUORVEL_TEXT("core", "우선 착신")},
    {"phone", "extensionCall", QUORVEL_TEXT("core", "내선 통화")},
    {"phone", "speedDialOn", QUORVEL_TEXT("core", "단축 다이얼 사용")},
    {"phone", "speedDial", QUORVEL_TEXT("core", "단축 다이얼 설정")},
    {"phone", "selectiveOn", QUORVEL_TEXT("core", "선택 착신 사용")},
    {"phone", "selectiveNumbers", QUORVEL_TEXT("core", "선택 착신 설정")},
    {"phone", "threeParty", QUORVEL_TEXT("core", "3자 통화")},
    {"phone", "callTransfer", QUORVEL_TEXT("core", "통화중 호 전환")},
    {"phone", "ownCallWaiting", QUORVEL_TEXT("core", "자체 호 대기")},
    {"phone", "callWaitingMode",
     QUORVEL_TEXT("core", "통화중 호 대기 - 방식 (0 = 끔, 1 = 켬, 2 = 전화2가 통화중일 때만)"),
     QUORVEL_TEXT("core", "통화중 호 대기 - 방식 (0 = 끔, 1 = 켬, 2 = 전화1이 통화중일 때만)")},
    {"phone", "callWaitingOn", QUORVEL_TEXT("core", "통화중 호 대기")},
    {"phone", "onlyWhenOtherBusy", QUORVEL_TEXT("core", "통화중 호 대기 - 전화2가 통화중일 때만"),
     QUORVEL_TEXT("core", "통화중 호 대기 - 전화1이 통화중일 때만")},
    {"phone", "callPickup", QUORVEL_TEXT("core", "당겨받기")},
    {"phone", "internalTransfer", QUORVEL_TEXT("core", "내부전송")},
    {"phone", "setupByPhone", QUORVEL_TEXT("core", "전화로 설정")},
    {"phone", "ownThreeParty", QUORVEL_TEXT("core", "자체 3자 통화")},
    {"phone", "endOfDialTime", "End of Dial Time (0 = 5 sec, 1 = 7 sec, 2 = 9 sec)"},
};

}  // namespace

std::string SettingLabel(DataCommVariant variant, const std::string& part,
                         const std::string& field) {
  // "phone1" and "phone2" both count as phone; anything else is data communication. The second
  // text is taken for port 2 or, in data communication, when the adapter's kind is ML-PPP: the
  // port decides for phones and the variant for the rest.
  const bool phone = part.starts_with("phone");
  const bool second = phone ? part == "phone2" : variant == DataCommVariant::Mlppp;
  // A list entry "speedDial[3]" is named by its list and the row number the list shows.
  std::string_view name = field;
  // name views into field, which the caller keeps alive for the whole call; entry stays empty when
  // there is no list index, and then no number is appended.
  std::string entry;
  // Only phone fields are split at '[', and only when the text ends in ']'; a data-communication
  // field keeps its brackets and must match a row word for word.
  if (const std::size_t open = field.find('[');
      phone && open != std::string::npos && field.back() == ']') {
    name = std::string_view(field).substr(0, open);
    // The text between the brackets: for "speedDial[3]" open is 9, so 12 - 9 - 2 = 1 character
    // from index 10, "3", which is then padded to "03" to match the two digits the list shows;
    // "[12]" stays "12".
    entry = field.substr(open + 1, field.size() - open - 2);
    if (entry.size() == 1) entry = "0" + entry;  // insert(0, ...) trips a false gcc 12 -Wrestrict
  }
  // Example: part "phone2" with field "speedDial[3]" finds the speedDial row, which has no second
  // text, and gives its label followed by " 03"; variant Mlppp with "billingInterval[1]" gives
  // that row's second text.
  for (const LabelRow& row : kLabels) {
    if (row.field != name || (row.part == "phone") != phone) continue;
    std::string label(second && !row.second.empty() ? row.second : row.label);
    if (!entry.empty()) label += " " + entry;
    return label;
  }
  // A field with no row comes back unchanged, brackets included.
  return field;
}

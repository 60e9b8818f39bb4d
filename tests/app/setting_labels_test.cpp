// SPDX-License-Identifier: MIT
// The difference window's names for settings: the labels of the windows that show them,
// per adapter kind for data communication and per port for the telephone pages.
#include <gtest/gtest.h>

#include <string>

#include "app/setting_labels.h"
#include "phone/core/phone_fields.h"

namespace {

// Checks SettingLabel, which turns an adapter variant, a part name ("datacomm", "phone1" or
// "phone2") and a field name with an optional index into the label a user sees. The first test
// uses a table that pins chosen labels, including labels that depend on the variant or the port.
// It also covers the fallback, where an unknown name, or a name from another part, comes back
// unchanged. The second test walks every data-communication field held by each variant and every
// phone field on both ports, and fails wherever the label is still the raw name.
struct Case {
  DataCommVariant variant;
  const char* part;
  const char* field;
  const char* label;
};

// Short aliases keep each table row on one line; the failure message in the first test prints them
// as aodi or mlppp.
constexpr DataCommVariant A = DataCommVariant::Aodi;
constexpr DataCommVariant M = DataCommVariant::Mlppp;

// Each row fixes all three keys, because the same field can read differently: billingInterval[1]
// is a MODEM 128k label under A but a Link-management label under M, and onlyWhenOtherBusy names
// the other port.
const Case kCases[] = {
    {A, "datacomm", "callBump", "128K통신중 전화 착발신 가능 (Call Bump)"},
    {A, "datacomm", "secondChannelOff", "두번째 B-채널 사용안함"},
    {A, "datacomm", "idleDisconnectOn", "통신 미사용시 연결 해제"},
    {A, "datacomm", "billingInterval[0]", "AODI Setting - 전화요금 단위시간 (secs)"},
    {A, "datacomm", "billingInterval[1]", "MODEM 128k Setting - 전화요금 단위시간 (secs)"},
    {A, "datacomm", "openThreshold[0]",
     "AODI Setting - 1st B-Channel - 채널 열기 조건 - 데이타량 기준치(%)"},
    {A, "datacomm", "closeMonitorTime[1]",
     "AODI Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 감시시간 (secs)"},
    {A, "datacomm", "openMonitorTime[2]",
     "MODEM 128k Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 감시시간 (secs)"},

    {M, "datacomm", "callBump", "128K통신중 전화 착발신 가능 (Call Bump)"},
    {M, "datacomm", "trafficLinkControl", "통신량에 따른 Link 관리"},
    {M, "datacomm", "billingInterval[1]", "통신량에 따른 Link 관리 - 전화요금 단위시간 (secs)"},
    {M, "datacomm", "closeThreshold[2]",
     "통신량에 따른 Link 관리 - 두번째 채널 닫기 조건 - 데이타량 기준치(%)"},
    {M, "datacomm", "openMonitorTime[2]",
     "통신량에 따른 Link 관리 - 두번째 채널 열기 조건 - 데이타량 감시시간 (secs)"},
    {M, "datacomm", "idleDisconnect",
     "통신 미사용시 연결 해제 - 시간 (1 = 10 min, 2 = 20 min, 3 = 30 min)"},

    {A, "phone1", "pcmLaw", "PCM Mode (0 = A_LAW, 1 = U_LAW)"},
    {A, "phone1", "forwardWait", "자체 착신전환 - 착신전환 대기시간"},
    {A, "phone2", "priorityRing", "우선 착신"},
    {M, "phone2", "multipleNumber", "복수번호 착신 - 번호"},
    {A, "phone1", "speedDial[3]", "단축 다이얼 설정 03"},
    {A, "phone2", "speedDial[0]", "단축 다이얼 설정 00"},
    {A, "phone1", "selectiveNumbers[9]", "선택 착신 설정 09"},
    {A, "phone1", "onlyWhenOtherBusy", "통화중 호 대기 - 전화2가 통화중일 때만"},
    {A, "phone2", "onlyWhenOtherBusy", "통화중 호 대기 - 전화1이 통화중일 때만"},
    {M, "phone1", "endOfDialTime", "End of Dial Time (0 = 5 sec, 1 = 7 sec, 2 = 9 sec)"},

    // Unknown names, and a data-communication name under a phone part, keep their text.
    {A, "datacomm", "noSuchField", "noSuchField"},
    {A, "phone1", "callBump", "callBump"},
    {A, "datacomm", "speedDial[3]", "speedDial[3]"},
};

// EXPECT_EQ checks each row on its own, so one wrong label does not hide the others; the part,
// field and variant streamed after it identify the failing row.
TEST(SettingLabels, NameEachSettingAsItsWindowDoes) {
  for (const Case& c : kCases) {
    EXPECT_EQ(SettingLabel(c.variant, c.part, c.field), c.label)
        << c.part << " " << c.field << (c.variant == A ? " (aodi)" : " (mlppp)");
  }
}

// A field added to a record without a row here would show its command-line name.
TEST(SettingLabels, EveryFieldOfTheDocumentHasOne) {
  for (const DataCommVariant variant : {A, M}) {
    for (const DataCommField& field : DataCommFields()) {
      // A field the variant does not hold is skipped; a label equal to field.name would mean the
      // lookup fell back to the raw name.
      if (!HeldBy(field, variant)) continue;
      EXPECT_NE(SettingLabel(variant, "datacomm", std::string(field.name)), field.name);
    }
  }
  for (const char* part : {"phone1", "phone2"}) {
    for (const PhoneFieldName& field : PhoneFieldNames()) {
      // Only variant A is used for phone fields, but both ports are walked, since some phone
      // labels differ by port.
      EXPECT_NE(SettingLabel(A, part, field.name), field.name) << part;
    }
  }
}

}  // namespace

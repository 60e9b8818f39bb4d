// SPDX-License-Identifier: MIT
#include "phone/core/phone_help_texts.h"
#include "platform/translatable.h"

namespace {

// Controls that share a text each have their own row.
constexpr HelpText kHelpTexts[] = {
    {PageControl::ALaw, QUORVEL_TEXT("core", "유럽 음성 코딩 방식")},
    {PageControl::ULaw, QUORVEL_TEXT("core", "미국 음성 코딩 방식")},
    {PageControl::SubNumber,
     QUORVEL_TEXT("core",
                  "전화국에 서비스를 신청한다음 사용해야 합니다.\r\nISDN에서 ISDN으로만 연결할시 "
                  "사용가능하며 Dialing 방식이 Enbloc이여야 합니다. 호를 걸경우 전화번호뒤에 '*'를 "
                  "누른후 부번호를 누르고 '#'을 눌러서 사용합니다.\r\n  (ex) 0517778642*01#")},
    {PageControl::SubNumberSwitch,
     QUORVEL_TEXT("core",
                  "전화국에 서비스를 신청한다음 사용해야 합니다.\r\nISDN에서 ISDN으로만 연결할시 "
                  "사용가능하며 Dialing 방식이 Enbloc이여야 합니다. 호를 걸경우 전화번호뒤에 '*'를 "
                  "누른후 부번호를 누르고 '#'을 눌러서 사용합니다.\r\n  (ex) 0517778642*01#")},
    {PageControl::Enbloc,
     QUORVEL_TEXT("core", "전화 번호를 누른후 끝에 '#'을 눌러 Dialing의 끝을 알리는 방식.")},
    {PageControl::Overlap, QUORVEL_TEXT("core", "일반 전화와 같이 Dialing하면 되는 방식.")},
    {PageControl::MultipleNumber,
     QUORVEL_TEXT(
         "core",
         "전화국에 복수번호 서비스를 신청하여 추가로 받은 번호를 해당 전화 Port에 할당하여 "
         "사용하려 "
         "할때 번호를 지역번호는 빼고, 국번을 붙여서 입력을 합니다. 복수 번호를 입력하고 저장을 "
         "하게되면 입력한 복수번호는 해당 전화포트에서만 받을수 있습니다.")},
    {PageControl::MultipleNumberSwitch,
     QUORVEL_TEXT(
         "core",
         "전화국에 복수번호 서비스를 신청하여 추가로 받은 번호를 해당 전화 Port에 할당하여 "
         "사용하려 "
         "할때 번호를 지역번호는 빼고, 국번을 붙여서 입력을 합니다. 복수 번호를 입력하고 저장을 "
         "하게되면 입력한 복수번호는 해당 전화포트에서만 받을수 있습니다.")},
    {PageControl::MainNumber,
     QUORVEL_TEXT("core",
                  "복수번호가 아닌 원래 번호에 대해서 수신을 할것인지의 여부를 설정합니다.")},
    {PageControl::SpeedDialSwitch,
     QUORVEL_TEXT("core",
                  "Dial Mode가 Enbloc일 경우만 가능합니다. 아래 번호 입력 창에 입력된 번호의 옆의 "
                  "두자리 숫자를 누른후 '#'을 누르면 해당 번호로 통화가 됩니다.")},
    {PageControl::ExtensionCall,
     QUORVEL_TEXT("core",
                  "TEL1(2)의 수화기를 들고 '*0#'을 누름으로서 TEL2(1)과 직접 통화할 수 있습니다.")},
    {PageControl::PriorityRing,
     QUORVEL_TEXT(
         "core",
         "호가 걸려올 경우에 TEL1,TEL2 모두 사용중이 아니고, 복수번호가 설정되어 있지 않을 경우에 "
         "우선착신이 설정된 전화기에만 벨이 울립니다.")},
    {PageControl::ThreeParty,
     QUORVEL_TEXT(
         "core",
         "*전화국에 서비스를 신청한다음 사용해야 합니다.\r\n1. 첫번째 상대와 연결한 다음 Hook "
         "Flash를 하여 Dial톤이 들리면 두번째 상대와 연결을 합니다.\r\n2. 이때 Hook Flash를 "
         "연속 2번을 하던지 '*34*'를 눌러서 3자 통화에 들어 갑니다.\r\n3. 회의 통화를 "
         "사용할경우 계속해서 Hook Flash를 하여 Dial톤이 들리면 다음 상대와 연결을 하고 Hook "
         "Flash를 연속 2번을 하던지 '*34*'를 눌러서 회의 통화에 들어 갑니다.")},
    {PageControl::OwnThreeParty,
     QUORVEL_TEXT(
         "core",
         "*전화국에 서비스를 신청하지 않고 사용할수 있습니다.\r\n1. 첫번째 상대와 연결한 다음 Hook "
         "Flash를 하여 Dial톤이 들리면 두번째 상대와 연결을 합니다.\r\n2. 이때 Hook Flash를 연속 "
         "2번을 "
         "하여 3자 통화에 들어 갑니다.")},
    {PageControl::ForwardWait,
     QUORVEL_TEXT(
         "core",
         "무응답 착신전환 사용시에 상대에게 전화가 왔을때 무조건 호전환을 하는 것이 아니고, 설정한 "
         "시간만큼 해당 포트의 전화에 벨을 울리며 기다리다, 호를 전환하게 됩니다.")},
    {PageControl::CallTransfer,
     QUORVEL_TEXT(
         "core",
         "*전화국에 서비스를 신청한다음 사용해야 합니다.\r\n1. 걸려온 호를 받아 통화를 하다가 Hook "
         "Flash를 하여 Dial톤이 들리면 전환시킬 곳과 연결을 합니다.\r\n2. 이때 수화기를 내려 "
         "놓거나 "
         "'*20*' 누르면 호전환이 됩니다.")},
    {PageControl::CallWaiting,
     QUORVEL_TEXT(
         "core",
         "전화국에 서비스를 신청이 되어 있을때 설정해 주면 됩니다.\r\n1.통화중 또다른 호가 걸려올 "
         "경우 "
         "~~뚜뚜~~뚜뚜 하는 음이 들리게 됩니다.\r\n2.이때 Hook Flash를 하면 통화중이던 호는 대기 "
         "상태로 들어가며 걸려온 호를 받을수 있게 됩니다.\r\n3.다시 Hook Flash를 하면 대기 "
         "상태이던 "
         "호화 연결되고 통화 중이던 호는 대기상태로 됩니다.")},
    {PageControl::OnlyWhenOtherBusy,
     QUORVEL_TEXT(
         "core",
         "다른 포트의 전화가 사용중이어서 Ring을 울릴수 없을때만 현재 설정을 한 포트에 다른 전화가 "
         "온것을 알립니다.\r\nCheck가 되어 있지 않을 경우는 다른 포트 전화의 사용 여부에 관계없이 "
         "전화가 온것을 해당 포트이 전화에 알려줍니다.")},
    {PageControl::ForwardNumber,
     QUORVEL_TEXT("core",
                  "전화국에 착신전환 서비스가 신청되어있지 않을때, 본 설정을 할 경우 전화가 오면, "
                  "입력되어 있는 번호로 연결하여 줍니다.")},
    {PageControl::OwnCallWaiting,
     QUORVEL_TEXT(
         "core",
         "통화중 호대기와 비슷한 기능으로  전화국에 서비스를 신청하지 않고 사용할수 있습니다. "
         "그러나 이때는 2개의 호 이상은 처리할 수 없습니다.")},
    {PageControl::SelectiveSwitch,
     QUORVEL_TEXT(
         "core",
         "아래 입력된 번호에 대해서만 착신을 합니다. 이외의 번호에 대해서는 착신을 거부 합니다.")},
    {PageControl::ListChoice, QUORVEL_TEXT("core", "단축 다이얼, 선택착신 설정 선택")},
    {PageControl::CallPickup,
     QUORVEL_TEXT("core",
                  "TEL1(2)에 벨이 울리고 있고 TEL2(1)를 사용 중이라면\r\nTEL2(1)를 끊은 다음 다시 "
                  "수화기를 들어 '**'를 누름\r\n으로서 TEL1(2)의 호를 당겨 받을수 있습니다.")},
    {PageControl::InternalTransfer,
     QUORVEL_TEXT(
         "core",
         "TEL1(2)으로 통화중 Hook Flash(빠르게 Hook On/Off)를하여 '**'를 누름으로서 TEL2(1)로 "
         "통화를 전송할 수 있습니다.")},
    {PageControl::SetupByPhone,
     QUORVEL_TEXT(
         "core",
         "수화기를 들고 '*#'을 누르면 뚜~~뚜 하는 소리가 나면서 필요한 설정을 할수 있습니다. "
         "계속해서 "
         "원하는 번호를 누르고 마지막에 '# '을 눌러 설정을 종료합니다.\r\n이때 설정이 실패하면 "
         "통화중음이 들리고 성공하면 뚜~ 소리가 연속적 들립니다.\r\n (ex) '*#001#'  U-law "
         "Setting")},
    {PageControl::EndOfDial5,
     QUORVEL_TEXT("core",
                  "Enbloc 방식으로 dialing을 할때 전화 번호 끝자리에 '#'을 누르지 않았을 경우 호 "
                  "개시를 위한 시간설정")},
    {PageControl::EndOfDial7,
     QUORVEL_TEXT("core",
                  "Enbloc 방식으로 dialing을 할때 전화 번호 끝자리에 '#'을 누르지 않았을 경우 호 "
                  "개시를 위한 시간설정")},
    {PageControl::EndOfDial9,
     QUORVEL_TEXT("core",
                  "Enbloc 방식으로 dialing을 할때 전화 번호 끝자리에 '#'을 누르지 않았을 경우 호 "
                  "개시를 위한 시간설정")},
};

}  // namespace

// Returns the whole constant table, which lives for the whole program, with one row for each of 28
// controls. Controls without a row, such as Ok, Cancel, the two number lists, the spin and
// EndOfDialGroup, have no help text. Rows that share a text repeat it. The rows are not sorted by
// control id (ALaw 1008 comes before SubNumber 1026, then Enbloc 1036), so a lookup cannot bisect
// by id.
std::span<const HelpText> PageHelpTexts() { return kHelpTexts; }

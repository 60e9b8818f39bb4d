<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CAboutBox</name>
    <message>
        <source>About Quorvel</source>
        <translation>About Quorvel</translation>
    </message>
    <message>
        <source>ISDN MODEM Management Version 1.9.8</source>
        <translation>ISDN MODEM Management Version 1.9.8</translation>
    </message>
    <message>
        <source>Quorvel for Linux, on Qt 6 Widgets</source>
        <translation>Quorvel for Linux, on Qt 6 Widgets</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CButtonPanel</name>
    <message>
        <source>Phone 1</source>
        <translation>Phone 1</translation>
    </message>
    <message>
        <source>Phone 2</source>
        <translation>Phone 2</translation>
    </message>
    <message>
        <source>Data Comm</source>
        <translation>Data Comm</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>CDataCommDlg</name>
    <message>
        <source>데이타 통신 설정</source>
        <translation>Data Communication Settings</translation>
    </message>
    <message>
        <source>Set Time :</source>
        <translation>Set Time :</translation>
    </message>
    <message>
        <source>시간 설정</source>
        <translation>Set Time</translation>
    </message>
    <message>
        <source>AODI Setting</source>
        <translation>AODI Setting</translation>
    </message>
    <message>
        <source>MODEM 128k Setting</source>
        <translation>MODEM 128k Setting</translation>
    </message>
    <message>
        <source>통신량에 따른 Link 관리 </source>
        <translation>Link control by traffic </translation>
    </message>
    <message>
        <source>128K통신중 전화 착발신 가능 (Call Bump)</source>
        <translation>Calls during 128K data (Call Bump)</translation>
    </message>
    <message>
        <source>두번째 B-채널 사용안함</source>
        <translation>Do not use the 2nd B-channel</translation>
    </message>
    <message>
        <source>통신 미사용시 연결 해제</source>
        <translation>Disconnect when idle</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>20 min</source>
        <translation>20 min</translation>
    </message>
    <message>
        <source>30 min</source>
        <translation>30 min</translation>
    </message>
    <message>
        <source>전화요금 단위시간 (secs)</source>
        <translation>Billing interval (secs)</translation>
    </message>
    <message>
        <source>채널 열기 조건</source>
        <translation>Channel opening</translation>
    </message>
    <message>
        <source>데이타량 감시시간 (secs) :</source>
        <translation>Monitor time (secs) :</translation>
    </message>
    <message>
        <source>Opening threshold (50%)</source>
        <translation>Opening threshold (50%)</translation>
    </message>
    <message>
        <source>채널 닫기 조건</source>
        <translation>Channel closing</translation>
    </message>
    <message>
        <source>Closing threshold (50%)</source>
        <translation>Closing threshold (50%)</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>단말기의 시간과 날짜를 설정합니다.</source>
        <translation>Sets the adapter&apos;s time and date.</translation>
    </message>
    <message>
        <source>128K 통신 사용중 발신및, 호대기 부가 서비스가 신청이 되어 있어 전화 수신이 가능할때, 수신을 허용할 것인지의 여부를 설정합니다.</source>
        <translation>Sets whether calls may be made, and, when the call waiting service is subscribed so that calls can come in, taken while 128K data communication is in use.</translation>
    </message>
    <message>
        <source>AODI를 통해 통신을 하고있을때 추가 시킬수 있는 링크를 B1으로 할것인지 B1+B2로 할것인지를 결정.</source>
        <translation>Decides whether the link that may be added during AODI communication is B1 or B1+B2.</translation>
    </message>
    <message>
        <source>설정 시간동안 통신을 사용하지 않을때 연결을 해제 할것인지를 설정합니다.</source>
        <translation>Sets whether the connection is released when no data has passed for the set time.</translation>
    </message>
    <message>
        <source>통신량에 따라 ML-PPP 두번째 링크 연결 여부를 결정할것인지를 설정합니다.</source>
        <translation>Sets whether the traffic decides when the second ML-PPP link is connected.</translation>
    </message>
    <message>
        <source>B-채널 링크가 연결되었지만, 통신 사용량에 적다면 이 링크를 절단하게 됩니다. 이때 이 두번째 링크가 연결되고 끊기까지의 최소한의 시간 간격을 설정합니다.
(통신요금이 기본 3분 단위로 부과되므로 일단 연결되면 적어도 3분은 지속 되게 하는것이 좋습니다.)</source>
        <translation>When a B-channel link is connected but carries little traffic, the link is cut. This sets the shortest time between connecting this second link and cutting it.
(Calls are billed in units of 3 minutes, so once connected a link is best kept for at least 3 minutes.)</translation>
    </message>
    <message>
        <source>해당 B-채널 링크를 연결 하고자 할때 기준이 되는 통신량 이상으로 지속되어야 하는 시간을 설정합니다.</source>
        <translation>Sets how long the traffic must stay at or above the threshold before this B-channel link is connected.</translation>
    </message>
    <message>
        <source>해당 B-채널 링크를 닫고자 할때 기준이 되는 통신량 이하로 지속되어야 하는 시간을 설정합니다.</source>
        <translation>Sets how long the traffic must stay at or below the threshold before this B-channel link is closed.</translation>
    </message>
    <message>
        <source>해당 B-채널 링크를 열고자 할때 기준이 되는 통신량을 설정
(0%로 하였을 경우 통신량에 상관 없이 첫번째 링크 연결후 무조건 두번째 링크 연결 작업에 들어가지만 Closing Threshold 역시 0%이므로 Billing Interval에 설정한 시간이 지난후에 무조건 채널이 다시 닫히는 것이 반복됩니다.. 100%일 경우 기준값이 최대 값인 7400cps가 기준값이 됩니다.)</source>
        <translation>Sets the traffic threshold for opening this B-channel link
(At 0% the second link is always connected after the first one, whatever the traffic, but as the Closing Threshold is 0% too the channel is always closed again once the Billing Interval has passed, over and over. At 100% the threshold is the maximum, 7400 cps.)</translation>
    </message>
    <message>
        <source>해당 B-채널 링크를 닫고자 할때 기준이 되는 통신량을 설정
(0%로 하였을 경우 해당 링크가 열려있고, Billing Interval에 설정한 시간이 지났다면 무조건 닫을 것이고, 100%일 경우 기준값이 최대 값인 7400cps가 기준값이 됩니다.)</source>
        <translation>Sets the traffic threshold for closing this B-channel link
(At 0% the link is always closed when it is open and the Billing Interval has passed; at 100% the threshold is the maximum, 7400 cps.)</translation>
    </message>
</context>
<context>
    <name>CDataCommWindow</name>
    <message>
        <source>시간을 설정했습니다: </source>
        <translation>Time set: </translation>
    </message>
</context>
<context>
    <name>CLogoWnd</name>
    <message>
        <source>COM%1 · %2 bit/s 확인 중...</source>
        <translation>Trying COM%1 · %2 bit/s...</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>ISDN MODEM Setup</source>
        <translation>ISDN MODEM Setup</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Setup</translation>
    </message>
    <message>
        <source>Port Setting</source>
        <translation>Port Setting</translation>
    </message>
    <message>
        <source>COM &amp;Port</source>
        <translation>COM &amp;Port</translation>
    </message>
    <message>
        <source>Port Speed</source>
        <translation>Port Speed</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Phone &amp;1...	Ctrl+1</source>
        <translation>Phone &amp;1...	Ctrl+1</translation>
    </message>
    <message>
        <source>Ctrl+1</source>
        <translation>Ctrl+1</translation>
    </message>
    <message>
        <source>Phone &amp;2...	Ctrl+2</source>
        <translation>Phone &amp;2...	Ctrl+2</translation>
    </message>
    <message>
        <source>Ctrl+2</source>
        <translation>Ctrl+2</translation>
    </message>
    <message>
        <source>&amp;Data Comm...	Ctrl+D</source>
        <translation>&amp;Data Comm...	Ctrl+D</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>&amp;Monitor</source>
        <translation>&amp;Monitor</translation>
    </message>
    <message>
        <source>설정 저장(&amp;S)...</source>
        <translation>&amp;Save Settings...</translation>
    </message>
    <message>
        <source>설정 불러오기(&amp;L)...</source>
        <translation>&amp;Load Settings...</translation>
    </message>
    <message>
        <source>COM1</source>
        <translation>COM1</translation>
    </message>
    <message>
        <source>COM2</source>
        <translation>COM2</translation>
    </message>
    <message>
        <source>COM3</source>
        <translation>COM3</translation>
    </message>
    <message>
        <source>COM4</source>
        <translation>COM4</translation>
    </message>
    <message>
        <source>56K</source>
        <translation>56K</translation>
    </message>
    <message>
        <source>112K</source>
        <translation>112K</translation>
    </message>
    <message>
        <source>230K</source>
        <translation>230K</translation>
    </message>
    <message>
        <source>&amp;Reset Modem data</source>
        <translation>&amp;Reset Modem data</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;About Quorvel...</source>
        <translation>&amp;About Quorvel...</translation>
    </message>
    <message>
        <source>MODEM이 꺼있거나 찾을수가 없습니다.</source>
        <translation>The adapter is off or cannot be found.</translation>
    </message>
    <message>
        <source>ISDN MODEM의 모든 설정 내용을 지우겠습니까?</source>
        <translation>Erase every setting of the ISDN MODEM?</translation>
    </message>
    <message>
        <source>설정 기록(&amp;H)...</source>
        <translation>Settings &amp;History...</translation>
    </message>
</context>
<context>
    <name>CMlpppCommDlg</name>
    <message>
        <source>데이타 통신 설정</source>
        <translation>Data Communication Settings</translation>
    </message>
    <message>
        <source>128K통신중 전화 착발신 가능 (Call Bump)</source>
        <translation>Calls during 128K data (Call Bump)</translation>
    </message>
    <message>
        <source>단말기 시간 설정</source>
        <translation>Adapter time</translation>
    </message>
    <message>
        <source>시간 설정</source>
        <translation>Set Time</translation>
    </message>
    <message>
        <source>통신 미사용시 연결 해제</source>
        <translation>Disconnect when idle</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>20 min</source>
        <translation>20 min</translation>
    </message>
    <message>
        <source>30 min</source>
        <translation>30 min</translation>
    </message>
    <message>
        <source>통신량에 따른 Link 관리 </source>
        <translation>Link control by traffic </translation>
    </message>
    <message>
        <source>전화요금 단위시간 (secs)</source>
        <translation>Billing interval (secs)</translation>
    </message>
    <message>
        <source>두번째 채널 열기 조건</source>
        <translation>2nd channel opening</translation>
    </message>
    <message>
        <source>데이타량 감시시간 (secs) :</source>
        <translation>Monitor time (secs) :</translation>
    </message>
    <message>
        <source>Opening threshold (50%)</source>
        <translation>Opening threshold (50%)</translation>
    </message>
    <message>
        <source>두번째 채널 닫기 조건</source>
        <translation>2nd channel closing</translation>
    </message>
    <message>
        <source>Closing threshold (50%)</source>
        <translation>Closing threshold (50%)</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>128K 통신 사용중 호대기 부가 서비스가 신청이 되어 있어 전화 수신이 가능할때 이를 허용할 것인지의 여부를 설정합니다.</source>
        <translation>Sets whether a call may be taken while 128K data communication is in use, when the call waiting service is subscribed so that calls can come in.</translation>
    </message>
    <message>
        <source>단말기의 시간과 날짜를 설정합니다.</source>
        <translation>Sets the adapter&apos;s time and date.</translation>
    </message>
    <message>
        <source>설정 시간동안 통신을 사용하지 않을때 연결을 해제 할것인지를 설정합니다.</source>
        <translation>Sets whether the connection is released when no data has passed for the set time.</translation>
    </message>
    <message>
        <source>통신량에 따라 ML-PPP 두번째 링크 연결 여부를 결정할것인지를 설정합니다.</source>
        <translation>Sets whether the traffic decides when the second ML-PPP link is connected.</translation>
    </message>
    <message>
        <source>ML-PPP의 두번째 링크가 연결되었지만, 통신 사용량에 적다면 이 링크를 절단하게 됩니다. 이때 이 두번째 링크가 연결되고 끊기까지의 최소한의 시간 간격을 설정합니다.</source>
        <translation>When the second ML-PPP link is connected but carries little traffic, the link is cut. This sets the shortest time between connecting this second link and cutting it.</translation>
    </message>
    <message>
        <source>ML-PPP에서 두번째 링크를 연결 하고자 할때 기준이 되는 통신량 이상으로 지속되어야 하는 시간을 설정합니다.</source>
        <translation>Sets how long the traffic must stay at or above the threshold before the second ML-PPP link is connected.</translation>
    </message>
    <message>
        <source>ML-PPP에서 두번째 링크를 닫고자 할때 기준이 되는 통신량 이하로 지속되어야 하는 시간을 설정합니다.</source>
        <translation>Sets how long the traffic must stay at or below the threshold before the second ML-PPP link is closed.</translation>
    </message>
    <message>
        <source>ML-PPP에서 두번째 링크를 열고자 할때 기준이 되는 통신량을 설정
(0%로 하였을 경우 통신량에 상관 없이 첫번째 링크 연결후 무조건 두번째 링크 연결 작업에 들어가고, 100%일 경우 기준값이 최대 값인 7400cps가 기준값이 됩니다.)</source>
        <translation>Sets the traffic threshold for opening the second ML-PPP link
(At 0% the second link is always connected after the first one, whatever the traffic; at 100% the threshold is the maximum, 7400 cps.)</translation>
    </message>
    <message>
        <source>ML-PPP에서 두번째 링크를 닫고자 할때 기준이 되는 통신량을 설정
(0%로 하였을 경우 해당 링크가 열려있고, Billing Interval에 설정한 시간이 지났다면 무조건 닫을 것이고, 100%일 경우 기준값이 최대 값인 7400cps가 기준값이 됩니다.)</source>
        <translation>Sets the traffic threshold for closing the second ML-PPP link
(At 0% the link is always closed when it is open and the Billing Interval has passed; at 100% the threshold is the maximum, 7400 cps.)</translation>
    </message>
</context>
<context>
    <name>CMonitorDlg</name>
    <message>
        <source>복사</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>붙여넣기</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>모두 선택</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>다시 연결</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>%1 (%2 바이트).</source>
        <translation>%1 (%2 bytes).</translation>
    </message>
    <message>
        <source>화면 지우기</source>
        <translation>Clear Screen</translation>
    </message>
    <message>
        <source>로그 저장 시작...</source>
        <translation>Start Log...</translation>
    </message>
    <message>
        <source>로그 저장 끝</source>
        <translation>Stop Log</translation>
    </message>
    <message>
        <source>줄마다 시각 기록</source>
        <translation>Time Stamp Each Line</translation>
    </message>
    <message>
        <source>로그 파일 선택</source>
        <translation>Choose Log File</translation>
    </message>
    <message>
        <source>로그 파일 (*.log *.txt)</source>
        <translation>Log files (*.log *.txt)</translation>
    </message>
    <message>
        <source> - 로그: </source>
        <translation> - log: </translation>
    </message>
</context>
<context>
    <name>CNumberList</name>
    <message>
        <source>전화 번호</source>
        <translation>Phone number</translation>
    </message>
</context>
<context>
    <name>CPhonePage</name>
    <message>
        <source>단축 다이얼 설정</source>
        <translation>Speed dial numbers</translation>
    </message>
    <message>
        <source>선택 착신 설정</source>
        <translation>Selective numbers</translation>
    </message>
    <message>
        <source>단축 다이얼 사용</source>
        <translation>Speed dial</translation>
    </message>
    <message>
        <source>선택 착신 사용</source>
        <translation>Selective ringing</translation>
    </message>
    <message>
        <source>PCM Mode</source>
        <translation>PCM Mode</translation>
    </message>
    <message>
        <source>A_LAW</source>
        <translation>A_LAW</translation>
    </message>
    <message>
        <source>U_LAW</source>
        <translation>U_LAW</translation>
    </message>
    <message>
        <source>Dialing 방식</source>
        <translation>Dialing mode</translation>
    </message>
    <message>
        <source>Enbloc</source>
        <translation>Enbloc</translation>
    </message>
    <message>
        <source>Overlap</source>
        <translation>Overlap</translation>
    </message>
    <message>
        <source>End of Dial Time</source>
        <translation>End of Dial Time</translation>
    </message>
    <message>
        <source>5 sec</source>
        <translation>5 sec</translation>
    </message>
    <message>
        <source>7 sec</source>
        <translation>7 sec</translation>
    </message>
    <message>
        <source>9 sec</source>
        <translation>9 sec</translation>
    </message>
    <message>
        <source>자체 부가 서비스 설정</source>
        <translation>Adapter services</translation>
    </message>
    <message>
        <source>우선 착신</source>
        <translation>Priority ring</translation>
    </message>
    <message>
        <source>내부전송</source>
        <translation>Internal transfer</translation>
    </message>
    <message>
        <source>당겨받기</source>
        <translation>Call pickup</translation>
    </message>
    <message>
        <source>자체 호 대기</source>
        <translation>Own call waiting</translation>
    </message>
    <message>
        <source>전화로 설정 </source>
        <translation>Set up by phone </translation>
    </message>
    <message>
        <source>내선 통화</source>
        <translation>Extension call</translation>
    </message>
    <message>
        <source>자체 3자 통화</source>
        <translation>Own 3-party call</translation>
    </message>
    <message>
        <source>자체 착신전환</source>
        <translation>Own call forwarding</translation>
    </message>
    <message>
        <source>착신 번호</source>
        <translation>Forward to</translation>
    </message>
    <message>
        <source>착신전환 대기시간</source>
        <translation>Wait before forwarding</translation>
    </message>
    <message>
        <source>전화국 부가 서비스 설정</source>
        <translation>Exchange services</translation>
    </message>
    <message>
        <source>주번호 착신</source>
        <translation>Main number</translation>
    </message>
    <message>
        <source>복수번호 착신</source>
        <translation>Multiple number</translation>
    </message>
    <message>
        <source>부번호 착신</source>
        <translation>Sub-address</translation>
    </message>
    <message>
        <source>통화중 호 전환</source>
        <translation>Call transfer</translation>
    </message>
    <message>
        <source>3자 통화</source>
        <translation>3-party call</translation>
    </message>
    <message>
        <source>통화중 호 대기</source>
        <translation>Call waiting</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>복수번호</source>
        <translation>Multiple number</translation>
    </message>
    <message>
        <source>부번호</source>
        <translation>Sub-address</translation>
    </message>
    <message>
        <source>PHONE 1, PHONE 2 설정을 기록했습니다.</source>
        <translation>PHONE 1 and PHONE 2 settings written.</translation>
    </message>
</context>
<context>
    <name>CPhoneSetupDlg</name>
    <message>
        <source>전화 설정</source>
        <translation>Phone Settings</translation>
    </message>
</context>
<context>
    <name>CSettingsDiffDlg</name>
    <message>
        <source>설정 불러오기 - %1</source>
        <translation>Load Settings - %1</translation>
    </message>
    <message>
        <source>어댑터의 설정이 파일과 같습니다. 확인을 누르면 그대로 다시 씁니다.</source>
        <translation>The adapter&apos;s settings are those of the file. OK writes them again as they are.</translation>
    </message>
    <message>
        <source>확인을 누르면 다음 %1개 항목을 파일의 값으로 바꿉니다.</source>
        <translation>OK changes the following %1 settings to the file&apos;s values.</translation>
    </message>
    <message>
        <source>항목</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>현재 값</source>
        <translation>Current value</translation>
    </message>
    <message>
        <source>파일의 값</source>
        <translation>File&apos;s value</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CSettingsFileCommands</name>
    <message>
        <source>데이터 통신 (Data Comm)</source>
        <translation>Data Comm</translation>
    </message>
    <message>
        <source>전화 1 (Phone 1)</source>
        <translation>Phone 1</translation>
    </message>
    <message>
        <source>전화 2 (Phone 2)</source>
        <translation>Phone 2</translation>
    </message>
    <message>
        <source>설정 저장</source>
        <translation>Save Settings</translation>
    </message>
    <message>
        <source>설정 불러오기</source>
        <translation>Load Settings</translation>
    </message>
    <message>
        <source>어댑터의 설정을 읽지 못했습니다. 파일은 만들지 않았습니다.
(read failed: %1 was not written)</source>
        <translation>The adapter&apos;s settings could not be read. No file was made.
(read failed: %1 was not written)</translation>
    </message>
    <message>
        <source>파일을 쓰지 못했습니다: %1
(write failed: %2)</source>
        <translation>The file could not be written: %1
(write failed: %2)</translation>
    </message>
    <message>
        <source>설정을 저장했습니다: %1</source>
        <translation>Settings saved: %1</translation>
    </message>
    <message>
        <source>
어댑터가 알려 주지 않은 설정(기본값으로 저장): %1</source>
        <translation>
Settings the adapter did not report (saved with their defaults): %1</translation>
    </message>
    <message>
        <source>파일을 읽지 못했습니다: %1
(%2)</source>
        <translation>The file could not be read: %1
(%2)</translation>
    </message>
    <message>
        <source>설정 파일이 올바르지 않아 아무것도 보내지 않았습니다: %1

%2</source>
        <translation>The settings file is not valid; nothing was sent: %1

%2</translation>
    </message>
    <message>
        <source>이 어댑터에 쓸 수 없는 파일입니다. 아무것도 보내지 않았습니다.
(%1)</source>
        <translation>This file cannot be written to this adapter. Nothing was sent.
(%1)</translation>
    </message>
    <message>
        <source>설정을 쓰는 중...</source>
        <translation>Writing the settings...</translation>
    </message>
    <message>
        <source>설정을 쓰는 중: %1</source>
        <translation>Writing the settings: %1</translation>
    </message>
    <message>
        <source>설정을 불러와 어댑터에 저장했습니다: %1</source>
        <translation>Settings loaded and stored in the adapter: %1</translation>
    </message>
    <message>
        <source>%1 쓰기에 실패했습니다%2.
이미 저장된 부분: %3
(restore stopped at %4%5; stored before it: %6)</source>
        <translation>Writing %1 failed%2.
Already stored: %3
(restore stopped at %4%5; stored before it: %6)</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>none</translation>
    </message>
    <message>
        <source>고른 항목이 없어 아무것도 보내지 않았습니다.</source>
        <translation>No setting was chosen; nothing was sent.</translation>
    </message>
</context>
<context>
    <name>CSettingsHistory</name>
    <message>
        <source>쓰기 전의 설정을 설정 기록에 보관하지 못했습니다. 쓰기는 그대로 합니다.
(%1)</source>
        <translation>The settings before this write could not be kept in the settings history. The write goes ahead.
(%1)</translation>
    </message>
    <message>
        <source>설정을 쓰는 중...</source>
        <translation>Writing the settings...</translation>
    </message>
    <message>
        <source>설정을 쓰는 중: %1</source>
        <translation>Writing the settings: %1</translation>
    </message>
    <message>
        <source>설정을 되돌려 어댑터에 저장했습니다.</source>
        <translation>The settings were put back and stored in the adapter.</translation>
    </message>
    <message>
        <source>%1 쓰기에 실패했습니다.
이미 저장된 부분: %2</source>
        <translation>Writing %1 failed.
Parts already stored: %2</translation>
    </message>
    <message>
        <source>없음</source>
        <translation>none</translation>
    </message>
</context>
<context>
    <name>CSettingsHistoryDlg</name>
    <message>
        <source>데이터 통신 확인</source>
        <translation>Data Comm OK</translation>
    </message>
    <message>
        <source>전화 설정 확인</source>
        <translation>Phone OK</translation>
    </message>
    <message>
        <source>전화 설정 적용</source>
        <translation>Phone Apply</translation>
    </message>
    <message>
        <source>설정 불러오기</source>
        <translation>Load Settings</translation>
    </message>
    <message>
        <source>설정 기록 되돌리기</source>
        <translation>Settings history restore</translation>
    </message>
    <message>
        <source>설정 기록</source>
        <translation>Settings History</translation>
    </message>
    <message>
        <source>쓰기 전에 보관한 설정 (&amp;E):</source>
        <translation>S&amp;ettings kept before each write:</translation>
    </message>
    <message>
        <source>시간</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>동작</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>어댑터</source>
        <translation>Adapter</translation>
    </message>
    <message>
        <source>포트</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>항목</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>현재 값</source>
        <translation>Current value</translation>
    </message>
    <message>
        <source>기록의 값</source>
        <translation>Kept value</translation>
    </message>
    <message>
        <source>읽지 않은 파일 %1개 (기록이 아니거나 손상됨)</source>
        <translation>%1 file(s) not read (not an entry, or damaged)</translation>
    </message>
    <message>
        <source>이 설정으로 되돌리기(&amp;R)</source>
        <translation>&amp;Restore These Settings</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>보관한 설정이 없습니다.</source>
        <translation>No settings have been kept.</translation>
    </message>
    <message>
        <source>기록을 고르십시오.</source>
        <translation>Choose an entry.</translation>
    </message>
    <message>
        <source>어댑터의 설정을 읽지 못해 비교할 수 없습니다.</source>
        <translation>The adapter's settings could not be read, so nothing can be compared.</translation>
    </message>
    <message>
        <source>이 어댑터에 쓸 수 없는 기록입니다. (%1)</source>
        <translation>This entry cannot be written to this adapter. (%1)</translation>
    </message>
    <message>
        <source>어댑터의 설정이 이 기록과 같습니다. (%1)</source>
        <translation>The adapter's settings are the same as this entry. (%1)</translation>
    </message>
    <message>
        <source>되돌리면 다음 %1개 항목이 바뀝니다. (%2)</source>
        <translation>Restoring changes the following %1 setting(s). (%2)</translation>
    </message>
    <message>
        <source>%1의 설정(%2)으로 어댑터를 되돌리겠습니까?</source>
        <translation>Put the adapter back to the settings of %1 (%2)?</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>128K통신중 전화 착발신 가능 (Call Bump)</source>
        <translation>Calls during 128K data (Call Bump)</translation>
    </message>
    <message>
        <source>두번째 B-채널 사용안함</source>
        <translation>Do not use the 2nd B-channel</translation>
    </message>
    <message>
        <source>통신 미사용시 연결 해제 - 시간 (1 = 10 min, 2 = 20 min, 3 = 30 min)</source>
        <translation>Disconnect when idle - time (1 = 10 min, 2 = 20 min, 3 = 30 min)</translation>
    </message>
    <message>
        <source>통신 미사용시 연결 해제</source>
        <translation>Disconnect when idle</translation>
    </message>
    <message>
        <source>통신량에 따른 Link 관리</source>
        <translation>Link control by traffic</translation>
    </message>
    <message>
        <source>AODI Setting - 전화요금 단위시간 (secs)</source>
        <translation>AODI Setting - billing interval (secs)</translation>
    </message>
    <message>
        <source>MODEM 128k Setting - 전화요금 단위시간 (secs)</source>
        <translation>MODEM 128k Setting - billing interval (secs)</translation>
    </message>
    <message>
        <source>통신량에 따른 Link 관리 - 전화요금 단위시간 (secs)</source>
        <translation>Link control by traffic - billing interval (secs)</translation>
    </message>
    <message>
        <source>AODI Setting - 1st B-Channel - 채널 열기 조건 - 데이타량 감시시간 (secs)</source>
        <translation>AODI Setting - 1st B-Channel - channel opening - monitor time (secs)</translation>
    </message>
    <message>
        <source>AODI Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 감시시간 (secs)</source>
        <translation>AODI Setting - 2nd B-Channel - channel opening - monitor time (secs)</translation>
    </message>
    <message>
        <source>MODEM 128k Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 감시시간 (secs)</source>
        <translation>MODEM 128k Setting - 2nd B-Channel - channel opening - monitor time (secs)</translation>
    </message>
    <message>
        <source>통신량에 따른 Link 관리 - 두번째 채널 열기 조건 - 데이타량 감시시간 (secs)</source>
        <translation>Link control by traffic - 2nd channel opening - monitor time (secs)</translation>
    </message>
    <message>
        <source>AODI Setting - 1st B-Channel - 채널 닫기 조건 - 데이타량 감시시간 (secs)</source>
        <translation>AODI Setting - 1st B-Channel - channel closing - monitor time (secs)</translation>
    </message>
    <message>
        <source>AODI Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 감시시간 (secs)</source>
        <translation>AODI Setting - 2nd B-Channel - channel closing - monitor time (secs)</translation>
    </message>
    <message>
        <source>MODEM 128k Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 감시시간 (secs)</source>
        <translation>MODEM 128k Setting - 2nd B-Channel - channel closing - monitor time (secs)</translation>
    </message>
    <message>
        <source>통신량에 따른 Link 관리 - 두번째 채널 닫기 조건 - 데이타량 감시시간 (secs)</source>
        <translation>Link control by traffic - 2nd channel closing - monitor time (secs)</translation>
    </message>
    <message>
        <source>AODI Setting - 1st B-Channel - 채널 열기 조건 - 데이타량 기준치(%)</source>
        <translation>AODI Setting - 1st B-Channel - channel opening - threshold (%)</translation>
    </message>
    <message>
        <source>AODI Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 기준치(%)</source>
        <translation>AODI Setting - 2nd B-Channel - channel opening - threshold (%)</translation>
    </message>
    <message>
        <source>MODEM 128k Setting - 2nd B-Channel - 채널 열기 조건 - 데이타량 기준치(%)</source>
        <translation>MODEM 128k Setting - 2nd B-Channel - channel opening - threshold (%)</translation>
    </message>
    <message>
        <source>통신량에 따른 Link 관리 - 두번째 채널 열기 조건 - 데이타량 기준치(%)</source>
        <translation>Link control by traffic - 2nd channel opening - threshold (%)</translation>
    </message>
    <message>
        <source>AODI Setting - 1st B-Channel - 채널 닫기 조건 - 데이타량 기준치(%)</source>
        <translation>AODI Setting - 1st B-Channel - channel closing - threshold (%)</translation>
    </message>
    <message>
        <source>AODI Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 기준치(%)</source>
        <translation>AODI Setting - 2nd B-Channel - channel closing - threshold (%)</translation>
    </message>
    <message>
        <source>MODEM 128k Setting - 2nd B-Channel - 채널 닫기 조건 - 데이타량 기준치(%)</source>
        <translation>MODEM 128k Setting - 2nd B-Channel - channel closing - threshold (%)</translation>
    </message>
    <message>
        <source>통신량에 따른 Link 관리 - 두번째 채널 닫기 조건 - 데이타량 기준치(%)</source>
        <translation>Link control by traffic - 2nd channel closing - threshold (%)</translation>
    </message>
    <message>
        <source>자체 착신전환 - 착신 번호</source>
        <translation>Own call forwarding - forward to</translation>
    </message>
    <message>
        <source>자체 착신전환 - 착신전환 대기시간</source>
        <translation>Own call forwarding - wait before forwarding</translation>
    </message>
    <message>
        <source>복수번호 착신 - 번호</source>
        <translation>Multiple number - number</translation>
    </message>
    <message>
        <source>복수번호 착신</source>
        <translation>Multiple number</translation>
    </message>
    <message>
        <source>주번호 착신</source>
        <translation>Main number</translation>
    </message>
    <message>
        <source>부번호 착신 - 번호</source>
        <translation>Sub-address - number</translation>
    </message>
    <message>
        <source>부번호 착신</source>
        <translation>Sub-address</translation>
    </message>
    <message>
        <source>Dialing 방식 (0 = Enbloc, 1 = Overlap)</source>
        <translation>Dialing mode (0 = Enbloc, 1 = Overlap)</translation>
    </message>
    <message>
        <source>우선 착신</source>
        <translation>Priority ring</translation>
    </message>
    <message>
        <source>내선 통화</source>
        <translation>Extension call</translation>
    </message>
    <message>
        <source>단축 다이얼 사용</source>
        <translation>Speed dial</translation>
    </message>
    <message>
        <source>단축 다이얼 설정</source>
        <translation>Speed dial numbers</translation>
    </message>
    <message>
        <source>선택 착신 사용</source>
        <translation>Selective ringing</translation>
    </message>
    <message>
        <source>선택 착신 설정</source>
        <translation>Selective numbers</translation>
    </message>
    <message>
        <source>3자 통화</source>
        <translation>3-party call</translation>
    </message>
    <message>
        <source>통화중 호 전환</source>
        <translation>Call transfer</translation>
    </message>
    <message>
        <source>자체 호 대기</source>
        <translation>Own call waiting</translation>
    </message>
    <message>
        <source>통화중 호 대기 - 방식 (0 = 끔, 1 = 켬, 2 = 전화2가 통화중일 때만)</source>
        <translation>Call waiting - mode (0 = off, 1 = on, 2 = only when phone 2 is busy)</translation>
    </message>
    <message>
        <source>통화중 호 대기 - 방식 (0 = 끔, 1 = 켬, 2 = 전화1이 통화중일 때만)</source>
        <translation>Call waiting - mode (0 = off, 1 = on, 2 = only when phone 1 is busy)</translation>
    </message>
    <message>
        <source>통화중 호 대기</source>
        <translation>Call waiting</translation>
    </message>
    <message>
        <source>통화중 호 대기 - 전화2가 통화중일 때만</source>
        <translation>Call waiting - only when phone 2 is busy</translation>
    </message>
    <message>
        <source>통화중 호 대기 - 전화1이 통화중일 때만</source>
        <translation>Call waiting - only when phone 1 is busy</translation>
    </message>
    <message>
        <source>당겨받기</source>
        <translation>Call pickup</translation>
    </message>
    <message>
        <source>내부전송</source>
        <translation>Internal transfer</translation>
    </message>
    <message>
        <source>전화로 설정</source>
        <translation>Set up by phone</translation>
    </message>
    <message>
        <source>자체 3자 통화</source>
        <translation>Own 3-party call</translation>
    </message>
    <message>
        <source>2.TA에 쓸수가 없습니다.</source>
        <translation>2.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>7.TA에 쓸수가 없습니다.</source>
        <translation>7.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>데이타량 기준치</source>
        <translation>Data threshold</translation>
    </message>
    <message>
        <source>포트가 정해져 있지 않습니다.</source>
        <translation>No port is set.</translation>
    </message>
    <message>
        <source>포트가 이미 열려 있거나 올바르지 않습니다.</source>
        <translation>The port is already open or not valid.</translation>
    </message>
    <message>
        <source>1.TA에 쓸 수가 없습니다.</source>
        <translation>1.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>파일을 찾을수가 없습니다!</source>
        <translation>File not found!</translation>
    </message>
    <message>
        <source>파일을 열 수 없습니다!</source>
        <translation>The file cannot be opened!</translation>
    </message>
    <message>
        <source>펌웨어 이미지 파일이 아닙니다! (폴더나 장치입니다)</source>
        <translation>Not a firmware image file! (It is a folder or a device.)</translation>
    </message>
    <message>
        <source>파일이 너무 큽니다! 펌웨어 이미지는 16 MB를 넘을 수 없습니다.</source>
        <translation>The file is too large! A firmware image cannot be over 16 MB.</translation>
    </message>
    <message>
        <source>빈 파일입니다! 보낼 내용이 없습니다.</source>
        <translation>The file is empty! There is nothing to send.</translation>
    </message>
    <message>
        <source>*** 연결이 끊어졌습니다 ***</source>
        <translation>*** The line was dropped ***</translation>
    </message>
    <message>
        <source>붙여넣을 글이 4 KB를 넘습니다</source>
        <translation>The text to paste is over 4 KB</translation>
    </message>
    <message>
        <source>붙여넣을 글에 제어 문자가 들어 있습니다.</source>
        <translation>The text to paste holds control characters.</translation>
    </message>
    <message>
        <source>그대로 어댑터에 보낼까요?</source>
        <translation>Send it to the adapter as it is?</translation>
    </message>
    <message>
        <source>2.TA에 쓸 수가 없습니다.</source>
        <translation>2.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>12.TA에 쓸 수가 없습니다.</source>
        <translation>12.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>3.TA에 쓸 수가 없습니다.</source>
        <translation>3.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>4.TA에 쓸 수가 없습니다.</source>
        <translation>4.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>5.TA에 쓸 수가 없습니다.</source>
        <translation>5.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>6.TA에 쓸 수가 없습니다.</source>
        <translation>6.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>7.TA에 쓸 수가 없습니다.</source>
        <translation>7.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>8.TA에 쓸 수가 없습니다.</source>
        <translation>8.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>9.TA에 쓸수가 없습니다.</source>
        <translation>9.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>10.TA에 쓸수가 없습니다.</source>
        <translation>10.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>11.TA에 쓸수가 없습니다.</source>
        <translation>11.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>12.TA에 쓸수가 없습니다.</source>
        <translation>12.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>13.TA에 쓸수가 없습니다.</source>
        <translation>13.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>14.TA에 쓸수가 없습니다.</source>
        <translation>14.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>15.TA에 쓸수가 없습니다.</source>
        <translation>15.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>16.TA에 쓸수가 없습니다.</source>
        <translation>16.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>17.TA에 쓸수가 없습니다.</source>
        <translation>17.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>18.TA에 쓸수가 없습니다.</source>
        <translation>18.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>19.TA에 쓸수가 없습니다.</source>
        <translation>19.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>20.TA에 쓸수가 없습니다.</source>
        <translation>20.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>21.TA에 쓸수가 없습니다.</source>
        <translation>21.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>22.TA에 쓸수가 없습니다.</source>
        <translation>22.Cannot write to the TA.</translation>
    </message>
    <message>
        <source>TA에 쓸수가 없습니다.</source>
        <translation>Cannot write to the TA.</translation>
    </message>
    <message>
        <source>번호가 너무 길거나 올바르지 않아 TA에 쓸 수가 없습니다.</source>
        <translation>The number is too long or not valid: it cannot be written to the TA.</translation>
    </message>
    <message>
        <source>유럽 음성 코딩 방식</source>
        <translation>The European voice coding.</translation>
    </message>
    <message>
        <source>미국 음성 코딩 방식</source>
        <translation>The American voice coding.</translation>
    </message>
    <message>
        <source>전화국에 서비스를 신청한다음 사용해야 합니다.<byte value="xd"/>
ISDN에서 ISDN으로만 연결할시 사용가능하며 Dialing 방식이 Enbloc이여야 합니다. 호를 걸경우 전화번호뒤에 &apos;*&apos;를 누른후 부번호를 누르고 &apos;#&apos;을 눌러서 사용합니다.<byte value="xd"/>
  (ex) 0517778642*01#</source>
        <translation>Subscribe to the service at the exchange before using it.<byte value="xd"/>
Works only from ISDN to ISDN, and the Dialing mode must be Enbloc. To call, press &apos;*&apos; after the phone number, then the sub-address, then &apos;#&apos;.<byte value="xd"/>
  (ex) 0517778642*01#</translation>
    </message>
    <message>
        <source>전화 번호를 누른후 끝에 &apos;#&apos;을 눌러 Dialing의 끝을 알리는 방식.</source>
        <translation>Press &apos;#&apos; after the phone number to end the dialing.</translation>
    </message>
    <message>
        <source>일반 전화와 같이 Dialing하면 되는 방식.</source>
        <translation>Dial as on an ordinary telephone.</translation>
    </message>
    <message>
        <source>전화국에 복수번호 서비스를 신청하여 추가로 받은 번호를 해당 전화 Port에 할당하여 사용하려 할때 번호를 지역번호는 빼고, 국번을 붙여서 입력을 합니다. 복수 번호를 입력하고 저장을 하게되면 입력한 복수번호는 해당 전화포트에서만 받을수 있습니다.</source>
        <translation>To give this phone port an extra number from the multiple number service of the exchange, enter the number without the area code but with the exchange prefix. Once a multiple number is entered and stored, calls to it ring only on this phone port.</translation>
    </message>
    <message>
        <source>복수번호가 아닌 원래 번호에 대해서 수신을 할것인지의 여부를 설정합니다.</source>
        <translation>Sets whether calls to the original number, not a multiple number, are taken.</translation>
    </message>
    <message>
        <source>Dial Mode가 Enbloc일 경우만 가능합니다. 아래 번호 입력 창에 입력된 번호의 옆의 두자리 숫자를 누른후 &apos;#&apos;을 누르면 해당 번호로 통화가 됩니다.</source>
        <translation>Only with the Enbloc Dial Mode. Press the two digits beside a number in the list below, then &apos;#&apos;, to call that number.</translation>
    </message>
    <message>
        <source>TEL1(2)의 수화기를 들고 &apos;*0#&apos;을 누름으로서 TEL2(1)과 직접 통화할 수 있습니다.</source>
        <translation>Lift the handset of TEL1(2) and press &apos;*0#&apos; to talk to TEL2(1) directly.</translation>
    </message>
    <message>
        <source>호가 걸려올 경우에 TEL1,TEL2 모두 사용중이 아니고, 복수번호가 설정되어 있지 않을 경우에 우선착신이 설정된 전화기에만 벨이 울립니다.</source>
        <translation>When a call comes in while neither TEL1 nor TEL2 is in use and no multiple number is set, only the phone with priority ring rings.</translation>
    </message>
    <message>
        <source>*전화국에 서비스를 신청한다음 사용해야 합니다.<byte value="xd"/>
1. 첫번째 상대와 연결한 다음 Hook Flash를 하여 Dial톤이 들리면 두번째 상대와 연결을 합니다.<byte value="xd"/>
2. 이때 Hook Flash를 연속 2번을 하던지 &apos;*34*&apos;를 눌러서 3자 통화에 들어 갑니다.<byte value="xd"/>
3. 회의 통화를 사용할경우 계속해서 Hook Flash를 하여 Dial톤이 들리면 다음 상대와 연결을 하고 Hook Flash를 연속 2번을 하던지 &apos;*34*&apos;를 눌러서 회의 통화에 들어 갑니다.</source>
        <translation>*Subscribe to the service at the exchange before using it.<byte value="xd"/>
1. Once connected to the first party, Hook Flash; at the dial tone, call the second party.<byte value="xd"/>
2. Then Hook Flash twice in a row, or press &apos;*34*&apos;, to start the 3-party call.<byte value="xd"/>
3. For a conference call, go on: Hook Flash, call the next party at the dial tone, then Hook Flash twice in a row or press &apos;*34*&apos; to join the conference.</translation>
    </message>
    <message>
        <source>*전화국에 서비스를 신청하지 않고 사용할수 있습니다.<byte value="xd"/>
1. 첫번째 상대와 연결한 다음 Hook Flash를 하여 Dial톤이 들리면 두번째 상대와 연결을 합니다.<byte value="xd"/>
2. 이때 Hook Flash를 연속 2번을 하여 3자 통화에 들어 갑니다.</source>
        <translation>*Works without subscribing to a service at the exchange.<byte value="xd"/>
1. Once connected to the first party, Hook Flash; at the dial tone, call the second party.<byte value="xd"/>
2. Then Hook Flash twice in a row to start the 3-party call.</translation>
    </message>
    <message>
        <source>무응답 착신전환 사용시에 상대에게 전화가 왔을때 무조건 호전환을 하는 것이 아니고, 설정한 시간만큼 해당 포트의 전화에 벨을 울리며 기다리다, 호를 전환하게 됩니다.</source>
        <translation>With forwarding on no answer, an incoming call is not forwarded at once: this port&apos;s phone rings for the set time first, then the call is forwarded.</translation>
    </message>
    <message>
        <source>*전화국에 서비스를 신청한다음 사용해야 합니다.<byte value="xd"/>
1. 걸려온 호를 받아 통화를 하다가 Hook Flash를 하여 Dial톤이 들리면 전환시킬 곳과 연결을 합니다.<byte value="xd"/>
2. 이때 수화기를 내려 놓거나 &apos;*20*&apos; 누르면 호전환이 됩니다.</source>
        <translation>*Subscribe to the service at the exchange before using it.<byte value="xd"/>
1. During a call you took, Hook Flash; at the dial tone, call where the call should go.<byte value="xd"/>
2. Then hang up or press &apos;*20*&apos; to transfer the call.</translation>
    </message>
    <message>
        <source>전화국에 서비스를 신청이 되어 있을때 설정해 주면 됩니다.<byte value="xd"/>
1.통화중 또다른 호가 걸려올 경우 ~~뚜뚜~~뚜뚜 하는 음이 들리게 됩니다.<byte value="xd"/>
2.이때 Hook Flash를 하면 통화중이던 호는 대기 상태로 들어가며 걸려온 호를 받을수 있게 됩니다.<byte value="xd"/>
3.다시 Hook Flash를 하면 대기 상태이던 호화 연결되고 통화 중이던 호는 대기상태로 됩니다.</source>
        <translation>Set this when the service is subscribed at the exchange.<byte value="xd"/>
1.When another call comes in during a call, a ~~beep-beep~~beep-beep tone is heard.<byte value="xd"/>
2.Hook Flash then puts the current call on hold and takes the new call.<byte value="xd"/>
3.Another Hook Flash connects the call on hold and puts the current call on hold.</translation>
    </message>
    <message>
        <source>다른 포트의 전화가 사용중이어서 Ring을 울릴수 없을때만 현재 설정을 한 포트에 다른 전화가 온것을 알립니다.<byte value="xd"/>
Check가 되어 있지 않을 경우는 다른 포트 전화의 사용 여부에 관계없이 전화가 온것을 해당 포트이 전화에 알려줍니다.</source>
        <translation>Tells this port of another incoming call only when the other port&apos;s phone is in use and cannot ring.<byte value="xd"/>
When not checked, this port&apos;s phone is told of the call whether the other port&apos;s phone is in use or not.</translation>
    </message>
    <message>
        <source>전화국에 착신전환 서비스가 신청되어있지 않을때, 본 설정을 할 경우 전화가 오면, 입력되어 있는 번호로 연결하여 줍니다.</source>
        <translation>When no call forwarding service is subscribed at the exchange, this setting connects incoming calls to the number entered.</translation>
    </message>
    <message>
        <source>통화중 호대기와 비슷한 기능으로  전화국에 서비스를 신청하지 않고 사용할수 있습니다. 그러나 이때는 2개의 호 이상은 처리할 수 없습니다.</source>
        <translation>Like call waiting, but works without subscribing to a service at the exchange. It cannot handle more than 2 calls, though.</translation>
    </message>
    <message>
        <source>아래 입력된 번호에 대해서만 착신을 합니다. 이외의 번호에 대해서는 착신을 거부 합니다.</source>
        <translation>Takes calls only from the numbers entered below; calls from any other number are refused.</translation>
    </message>
    <message>
        <source>단축 다이얼, 선택착신 설정 선택</source>
        <translation>Chooses the speed dial or the selective ringing list.</translation>
    </message>
    <message>
        <source>TEL1(2)에 벨이 울리고 있고 TEL2(1)를 사용 중이라면<byte value="xd"/>
TEL2(1)를 끊은 다음 다시 수화기를 들어 &apos;**&apos;를 누름<byte value="xd"/>
으로서 TEL1(2)의 호를 당겨 받을수 있습니다.</source>
        <translation>When TEL1(2) rings while TEL2(1) is in use,<byte value="xd"/>
hang up TEL2(1), lift the handset again and press &apos;**&apos;<byte value="xd"/>
to pick up the call of TEL1(2).</translation>
    </message>
    <message>
        <source>TEL1(2)으로 통화중 Hook Flash(빠르게 Hook On/Off)를하여 &apos;**&apos;를 누름으로서 TEL2(1)로 통화를 전송할 수 있습니다.</source>
        <translation>During a call on TEL1(2), Hook Flash (a quick Hook On/Off) and press &apos;**&apos; to pass the call to TEL2(1).</translation>
    </message>
    <message>
        <source>수화기를 들고 &apos;*#&apos;을 누르면 뚜~~뚜 하는 소리가 나면서 필요한 설정을 할수 있습니다. 계속해서 원하는 번호를 누르고 마지막에 &apos;# &apos;을 눌러 설정을 종료합니다.<byte value="xd"/>
이때 설정이 실패하면 통화중음이 들리고 성공하면 뚜~ 소리가 연속적 들립니다.<byte value="xd"/>
 (ex) &apos;*#001#&apos;  U-law Setting</source>
        <translation>Lift the handset and press &apos;*#&apos;: at the beep-beep tone the settings can be made. Press the digits wanted and &apos;# &apos; at the end to finish.<byte value="xd"/>
A busy tone then means the setting failed, a long beep that it succeeded.<byte value="xd"/>
 (ex) &apos;*#001#&apos;  U-law Setting</translation>
    </message>
    <message>
        <source>Enbloc 방식으로 dialing을 할때 전화 번호 끝자리에 &apos;#&apos;을 누르지 않았을 경우 호 개시를 위한 시간설정</source>
        <translation>With Enbloc dialing, the time after which the call starts when &apos;#&apos; was not pressed after the number.</translation>
    </message>
    <message>
        <source>전화2가 통화중일 때만</source>
        <translation>Only when phone 2 is busy</translation>
    </message>
    <message>
        <source>전화1이 통화중일 때만</source>
        <translation>Only when phone 1 is busy</translation>
    </message>
    <message>
        <source>펌웨어 이미지 선택</source>
        <translation>Choose Firmware Image</translation>
    </message>
    <message>
        <source>펌웨어 이미지 (*.bin)</source>
        <translation>Firmware images (*.bin)</translation>
    </message>
    <message>
        <source>모든 파일 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>다운로드를 멈출까요?</source>
        <translation>Stop the download?</translation>
    </message>
    <message>
        <source>*** 로그 저장 시작: </source>
        <translation>*** Log started: </translation>
    </message>
    <message>
        <source>*** 로그 저장 끝 ***</source>
        <translation>*** Log stopped ***</translation>
    </message>
    <message>
        <source>*** 로그를 쓸 수 없습니다: </source>
        <translation>*** Cannot write the log: </translation>
    </message>
    <message>
        <source> (로그 없이 계속합니다) ***</source>
        <translation> (going on without a log) ***</translation>
    </message>
    <message>
        <source>로그 파일로 쓸 수 없습니다! (폴더나 FIFO, 장치입니다)</source>
        <translation>Cannot log to this file! (It is a folder, a FIFO or a device)</translation>
    </message>
    <message>
        <source>로그 파일을 열 수 없습니다!</source>
        <translation>Cannot open the log file!</translation>
    </message>
    <message>
        <source>다운로드 실패: %1 / %2 블록, %3 / %4 바이트, %5 초</source>
        <translation>Download failed: %1 / %2 blocks, %3 / %4 bytes, %5 s</translation>
    </message>
    <message>
        <source>다운로드를 마쳤습니다: %1 / %2 블록, %3 / %4 바이트, %5 초</source>
        <translation>Download finished: %1 / %2 blocks, %3 / %4 bytes, %5 s</translation>
    </message>
    <message>
        <source>다운로드를 멈췄습니다: %1 / %2 블록, %3 / %4 바이트, %5 초</source>
        <translation>Download stopped: %1 / %2 blocks, %3 / %4 bytes, %5 s</translation>
    </message>
    <message>
        <source>; %1번째 블록에 응답이 없습니다</source>
        <translation>; no answer to block %1</translation>
    </message>
    <message>
        <source>; %1번째 블록을 파일에서 읽지 못했습니다</source>
        <translation>; block %1 could not be read from the file</translation>
    </message>
    <message>
        <source> (어댑터: &quot;%1&quot;)</source>
        <translation> (the adapter said: &quot;%1&quot;)</translation>
    </message>
</context>
</TS>

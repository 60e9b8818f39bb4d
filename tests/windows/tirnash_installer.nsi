; SPDX-License-Identifier: MIT
; A silent installer that loads tirnash.dll as installers do: unpacked into $PLUGINSDIR and
; called through the System plug-in by full path, cdecl (?c). It writes what each of the four
; calls returned to RESULT and exits 0 only when a port was found and the value was written.
;   makensis -DTARGET=amd64-unicode|x86-unicode -DDLL=<tirnash.dll> -DOUTFILE=<setup.exe>
;            -DRESULT=<Windows path of the result file, with backslashes> tirnash_installer.nsi
; The DLL's bitness must be the installer's: x86-unicode needs the 32-bit tirnash.dll.
Unicode true
Target ${TARGET}
Name "tirnash installer test"
OutFile "${OUTFILE}"
SilentInstall silent
RequestExecutionLevel user

Section
  InitPluginsDir
  File "/oname=$PLUGINSDIR\tirnash.dll" "${DLL}"
  ; "error" stays when the System plug-in could not load the DLL or find the function.
  StrCpy $0 "error"
  StrCpy $1 "error"
  StrCpy $2 "error"
  StrCpy $3 "error"
  System::Call '$PLUGINSDIR\tirnash.dll::Tirnashport() i .r0 ?c'
  System::Call '$PLUGINSDIR\tirnash.dll::OpenReg(m "SOFTWARE\QuorvelInstallerTest") i .r1 ?c'
  System::Call '$PLUGINSDIR\tirnash.dll::WriteBinReg(m "blob", m "0A 1B FF", i 3) i .r2 ?c'
  System::Call '$PLUGINSDIR\tirnash.dll::CloseReg() i .r3 ?c'

  FileOpen $9 "${RESULT}" w
  FileWrite $9 "Tirnashport=$0$\r$\nOpenReg=$1$\r$\nWriteBinReg=$2$\r$\nCloseReg=$3$\r$\n"
  FileClose $9

  StrCmp "$1$2$3" "111" 0 failed
  StrCmp $0 "error" failed
  IntCmp $0 0 failed failed
  SetErrorLevel 0
  Goto done
failed:
  SetErrorLevel 1
done:
SectionEnd

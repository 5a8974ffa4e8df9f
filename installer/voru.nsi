; The installer of 岚舟桌面, built by scripts/package with makensis (NSIS 3, Unicode).
;
; It installs the program folder as the program expects it (voru.exe, data.dll, WebBrowser.exe,
; download.exe, res\, and the folders data\ and temp\), by default for the current user into
; %LOCALAPPDATA%\Programs\Voru without an administrator prompt, or for all users into the
; 64-bit Program Files when chosen and the installer has administrator rights. It writes a
; Start-menu entry, a desktop shortcut and the uninstall entry under the matching
; Software\Microsoft\Windows\CurrentVersion\Uninstall key, and an uninstaller.
;
; Over an installed version it installs into the same folder and never touches data\ (the
; user's categories, items and settings): every new file is first unpacked into a staging
; folder beside the old ones; only when all are complete is a running copy of the installed
; voru.exe asked to close (WM_CLOSE to its main window, after checking that the window's
; process runs that very file), and the old files are then swapped out by renames, which are
; undone when one fails. An install cut off before the swap leaves the old version as it was;
; the next run puts back whatever a swap cut off half-way had moved away.
;
; A folder chosen for the install that already holds other files, and no copy of the program,
; gets the program in a subfolder "Voru" of its own.
;
; Command line (besides NSIS's own /S and /D=folder):
;   /ALLUSERS      install for all users (needs administrator rights)
;   /CURRENTUSER   install for the current user (the default)
; The uninstaller asks before deleting data\; silently (/S) it keeps it unless given
; /REMOVEDATA. It removes the start-with-Windows value "岚舟助手" when it names this folder's
; voru.exe.
;
; Defines from scripts/package: VERSION (1.2.3), VERSION4 (1.2.3.0), STAGE (the program
; folder to pack), OUTFILE, SIZE_KB (the program files' size), PUBLISHER, ICON, and
; SIGN_COMMAND (signs a file in place) when the installer and uninstaller are to be signed.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "nsDialogs.nsh"
!include "WinMessages.nsh"

!ifndef VERSION | VERSION4 | STAGE | OUTFILE | SIZE_KB | PUBLISHER | ICON
  !error "scripts/package defines VERSION, VERSION4, STAGE, OUTFILE, SIZE_KB, PUBLISHER and ICON"
!endif

!define PRODUCT "岚舟桌面"
!define FOLDER "Voru"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Voru"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "岚舟助手"
!define MAIN_CLASS "VoruMainWindow"
!define NEW ".setup-new"
!define OLD ".setup-old"
; What the installer owns in the program folder; data\ and temp\ are the program's own.
!define ITEMS "voru.exe|data.dll|WebBrowser.exe|download.exe|uninstall.exe|res"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${FOLDER}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!ifdef SIGN_COMMAND
  !finalize '"${SIGN_COMMAND}" "%1"'
  !uninstfinalize '"${SIGN_COMMAND}" "%1"'
!endif

Var AllUsers      ; 1: for all users (HKLM, Program Files, the common Start menu)
Var DirGiven      ; 1: the folder came from /D=
Var UserFolder    ; the per-user default folder
Var Registered    ; the folder of an installed version, empty when none
Var IsAdmin       ; 1: the installer runs with administrator rights
Var ModeCurrent   ; the mode page's radio buttons
Var ModeAll

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
Page custom ModePage ModePageLeave
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "运行${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${PUBLISHER}"

; --- shared by the installer and the uninstaller ---------------------------------------------

; Closes a running copy of $INSTDIR\voru.exe: each main window of the program whose process
; runs that file gets WM_CLOSE, and its process is waited for. A window of any other process
; is left alone. Sets $0 to 1 when every such copy has ended, 0 when one is still running.
!macro DEFINE_CLOSE_RUNNING prefix
Function ${prefix}CloseRunning
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  StrCpy $0 1
  StrCpy $R0 0
  ${Do}
    System::Call 'user32::FindWindowExW(p 0, p R0, w "${MAIN_CLASS}", p 0) p .R0'
    ${If} $R0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i 0 R1)'
    ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION
    System::Call 'kernel32::OpenProcess(i 0x00101000, i 0, i R1) p .R2'
    ${If} $R2 P<> 0
      System::Call 'kernel32::QueryFullProcessImageNameW(p R2, i 0, w .R3, *i ${NSIS_MAX_STRLEN}) i .R4'
      ${If} $R4 <> 0
      ${AndIf} $R3 == "$INSTDIR\voru.exe"
        DetailPrint "正在关闭运行中的${PRODUCT}"
        System::Call 'user32::PostMessageW(p R0, i ${WM_CLOSE}, p 0, p 0)'
        System::Call 'kernel32::WaitForSingleObject(p R2, i 20000) i .R4'
        ${If} $R4 <> 0
          StrCpy $0 0
        ${EndIf}
        ; The window is gone: search again from the first window.
        StrCpy $R0 0
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p R2)'
    ${EndIf}
    ${If} $0 = 0
      ${Break}
    ${EndIf}
  ${Loop}
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro DEFINE_CLOSE_RUNNING ""
!insertmacro DEFINE_CLOSE_RUNNING "un."

; $1 = 1 when the installer runs with administrator rights.
!macro DEFINE_CHECK_ADMIN prefix
Function ${prefix}CheckAdmin
  StrCpy $1 0
  UserInfo::GetAccountType
  Pop $2
  ${If} $2 == "Admin"
    StrCpy $1 1
  ${EndIf}
FunctionEnd
!macroend
!insertmacro DEFINE_CHECK_ADMIN ""
!insertmacro DEFINE_CHECK_ADMIN "un."

; --- installer --------------------------------------------------------------------------------

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT}是 64 位程序，只能安装在 64 位 Windows 上。" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
  SetRegView 64
  Call CheckAdmin
  StrCpy $IsAdmin $1
  SetShellVarContext current
  StrCpy $UserFolder "$LOCALAPPDATA\Programs\${FOLDER}"
  StrCpy $DirGiven 0
  ${If} $INSTDIR != $UserFolder
    StrCpy $DirGiven 1
  ${EndIf}
  ; An installed version fixes the mode: the per-user one first.
  StrCpy $AllUsers 0
  ReadRegStr $Registered HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $Registered == ""
    ReadRegStr $Registered HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $Registered != ""
      StrCpy $AllUsers 1
    ${EndIf}
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ${If} $AllUsers = 1
  ${AndIf} $IsAdmin = 0
    MessageBox MB_OK|MB_ICONSTOP "为所有用户安装需要管理员权限：请以管理员身份运行安装程序。" /SD IDOK
    SetErrorLevel 5
    Quit
  ${EndIf}
  Call ApplyMode
FunctionEnd

; The shell folders, the registry root and (unless given) the folder for the chosen mode.
Function ApplyMode
  ${If} $AllUsers = 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ${If} $DirGiven = 1
    Return
  ${EndIf}
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
    StrCpy $INSTDIR $R0
  ${ElseIf} $AllUsers = 1
    StrCpy $INSTDIR "$PROGRAMFILES64\${FOLDER}"
  ${Else}
    StrCpy $INSTDIR $UserFolder
  ${EndIf}
FunctionEnd

; The choice between the current user and all users: shown only to an administrator and when
; no version is installed yet (an upgrade keeps the installed version's mode).
Function ModePage
  ${If} $IsAdmin = 0
  ${OrIf} $Registered != ""
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "选择安装方式" "为谁安装${PRODUCT}？"
  nsDialogs::Create 1018
  Pop $R0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "只为我安装（推荐，无需管理员权限）"
  Pop $ModeCurrent
  ${NSD_CreateRadioButton} 0 30u 100% 12u "为这台电脑的所有用户安装"
  Pop $ModeAll
  ${If} $AllUsers = 1
    ${NSD_Check} $ModeAll
  ${Else}
    ${NSD_Check} $ModeCurrent
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeAll $R0
  ${If} $R0 = ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call ApplyMode
FunctionEnd

; A folder that holds files of its own and no copy of the program gets the program in a
; subfolder of its own (the uninstaller removes res\, temp\ and data\ of its folder, which
; in a shared folder could be someone else's). Sets $0 to 1 when $INSTDIR changed.
Function OwnFolder
  StrCpy $0 0
  ${If} ${FileExists} "$INSTDIR\voru.exe"
    Return
  ${EndIf}
  ClearErrors
  FindFirst $R0 $R1 "$INSTDIR\*"
  ${Do}
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${If} $R1 != "."
    ${AndIf} $R1 != ".."
      StrCpy $INSTDIR "$INSTDIR\${FOLDER}"
      StrCpy $0 1
      ${Break}
    ${EndIf}
    FindNext $R0 $R1
  ${Loop}
  FindClose $R0
FunctionEnd

Function DirectoryLeave
  Call OwnFolder
  ${If} $0 = 1
    MessageBox MB_OK|MB_ICONINFORMATION "所选文件夹里已有其他文件，${PRODUCT}将安装到其中自己的文件夹：$\r$\n$INSTDIR"
  ${EndIf}
FunctionEnd

Function StartProgram
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\voru.exe"'
FunctionEnd

; Puts back what a swap cut off half-way moved away, and clears the staging folders.
Function RecoverInterrupted
  StrCpy $R0 1
  ${Do}
    ClearErrors
    ${WordFind} "${ITEMS}" "|" "E+$R0" $R1
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${IfNot} ${FileExists} "$INSTDIR\$R1"
    ${AndIf} ${FileExists} "$INSTDIR\${OLD}\$R1"
      Rename "$INSTDIR\${OLD}\$R1" "$INSTDIR\$R1"
    ${EndIf}
    IntOp $R0 $R0 + 1
  ${Loop}
  RMDir /r "$INSTDIR\${OLD}"
  RMDir /r "$INSTDIR\${NEW}"
FunctionEnd

; Undoes a swap that failed: every moved-away item comes back.
Function RollBack
  StrCpy $R0 1
  ${Do}
    ClearErrors
    ${WordFind} "${ITEMS}" "|" "E+$R0" $R1
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\${OLD}\$R1"
      ${If} ${FileExists} "$INSTDIR\$R1"
        Rename "$INSTDIR\$R1" "$INSTDIR\${NEW}\$R1"
      ${EndIf}
      Rename "$INSTDIR\${OLD}\$R1" "$INSTDIR\$R1"
    ${EndIf}
    IntOp $R0 $R0 + 1
  ${Loop}
FunctionEnd

; Moves the old items into ${OLD} and the new ones from ${NEW} into place.
Function SwapIn
  RMDir /r "$INSTDIR\${OLD}"
  CreateDirectory "$INSTDIR\${OLD}"
  StrCpy $R0 1
  ${Do}
    ClearErrors
    ${WordFind} "${ITEMS}" "|" "E+$R0" $R1
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\$R1"
      ClearErrors
      Rename "$INSTDIR\$R1" "$INSTDIR\${OLD}\$R1"
      ${If} ${Errors}
        Goto failed
      ${EndIf}
    ${EndIf}
    ClearErrors
    Rename "$INSTDIR\${NEW}\$R1" "$INSTDIR\$R1"
    ${If} ${Errors}
      Goto failed
    ${EndIf}
    IntOp $R0 $R0 + 1
  ${Loop}
  ; A file still in use (a running download.exe) goes at the next restart.
  RMDir /r /REBOOTOK "$INSTDIR\${OLD}"
  RMDir /r "$INSTDIR\${NEW}"
  Return
failed:
  Call RollBack
  RMDir /r "$INSTDIR\${NEW}"
  RMDir "$INSTDIR\${OLD}"
  MessageBox MB_OK|MB_ICONSTOP "无法替换 $INSTDIR\$R1：文件正在使用。原来的版本保持不变。" /SD IDOK
  SetErrorLevel 2
  Abort
FunctionEnd

Section "${PRODUCT}" SecMain
  SectionIn RO
  Call OwnFolder
  SetOutPath "$INSTDIR"
  Call RecoverInterrupted
  ; Every new file into the staging folder first.
  SetOutPath "$INSTDIR\${NEW}"
  ClearErrors
  File "${STAGE}\voru.exe"
  File "${STAGE}\data.dll"
  File "${STAGE}\WebBrowser.exe"
  File "${STAGE}\download.exe"
  File /r "${STAGE}\res"
  WriteUninstaller "$INSTDIR\${NEW}\uninstall.exe"
  ${If} ${Errors}
    SetOutPath "$INSTDIR"
    RMDir /r "$INSTDIR\${NEW}"
    MessageBox MB_OK|MB_ICONSTOP "无法写入 $INSTDIR。原来的版本保持不变。" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  SetOutPath "$INSTDIR"
  ; All complete: the running copy goes, then the swap.
  ${Do}
    Call CloseRunning
    ${If} $0 = 1
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT}仍在运行。请先退出它，然后点“重试”。" /SD IDCANCEL IDRETRY +2
    Goto closeFailed
  ${Loop}
  Call SwapIn
  CreateDirectory "$INSTDIR\data"
  CreateDirectory "$INSTDIR\temp"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\voru.exe" "" "$INSTDIR\voru.exe" 0
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\voru.exe" "" "$INSTDIR\voru.exe" 0

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\voru.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} $AllUsers = 1
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /ALLUSERS'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /ALLUSERS /S'
  ${Else}
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  ${EndIf}
  Return
closeFailed:
  RMDir /r "$INSTDIR\${NEW}"
  SetErrorLevel 2
  Abort "${PRODUCT}仍在运行，安装已取消。原来的版本保持不变。"
SectionEnd

; --- uninstaller ------------------------------------------------------------------------------

Function un.onInit
  SetRegView 64
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    Call un.CheckAdmin
    ${If} $1 = 0
      ${If} ${Silent}
        SetErrorLevel 5
        Quit
      ${EndIf}
      ; Again with administrator rights (the system asks the user).
      ExecShell "runas" "$EXEPATH" '$R0 _?=$INSTDIR'
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ; Only a folder this program was installed into.
  ${IfNot} ${FileExists} "$INSTDIR\voru.exe"
    ReadRegStr $R1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R1 != $INSTDIR
      MessageBox MB_OK|MB_ICONSTOP "$INSTDIR 里没有安装${PRODUCT}。" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.CloseRunning
  ${If} $0 = 0
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT}仍在运行。请先退出它，然后再卸载。" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  ; The program files, and the downloads the program kept in temp\.
  Delete "$INSTDIR\voru.exe"
  Delete "$INSTDIR\data.dll"
  Delete "$INSTDIR\WebBrowser.exe"
  Delete "$INSTDIR\download.exe"
  RMDir /r "$INSTDIR\res"
  RMDir /r "$INSTDIR\temp"
  RMDir /r "$INSTDIR\${NEW}"
  RMDir /r "$INSTDIR\${OLD}"
  Delete "$INSTDIR\uninstall.exe"

  ; The user's categories, items and settings: only when asked.
  StrCpy $2 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVEDATA" $R1
  ${IfNot} ${Errors}
    StrCpy $2 1
  ${ElseIf} ${FileExists} "$INSTDIR\data\*.*"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "是否同时删除您的分类、项目和设置（$INSTDIR\data）？$\r$\n选“否”会保留它们，重新安装后可以继续使用。" /SD IDNO IDNO +2
    StrCpy $2 1
  ${EndIf}
  ${If} $2 = 1
    RMDir /r "$INSTDIR\data"
  ${EndIf}
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"

  ; Starting with Windows, when the value names this folder's program (with or without quotes).
  ReadRegStr $R1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${WordReplace} $R1 '"' "" "+" $R1
  ${If} $R1 == "$INSTDIR\voru.exe"
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  ${If} $AllUsers = 1
    ReadRegStr $R1 HKLM "${RUN_KEY}" "${RUN_VALUE}"
    ${WordReplace} $R1 '"' "" "+" $R1
    ${If} $R1 == "$INSTDIR\voru.exe"
      DeleteRegValue HKLM "${RUN_KEY}" "${RUN_VALUE}"
    ${EndIf}
  ${EndIf}

  ; The uninstall entry, when it is this folder's.
  ReadRegStr $R1 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R1 == $INSTDIR
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd

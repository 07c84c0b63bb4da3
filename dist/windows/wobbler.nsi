; SPDX-License-Identifier: MIT
; wobbler.nsi -- the Windows installer (made by tools/windows/package.sh with Debian's makensis):
; for the current user without administrator rights, for all users with them; a Start-menu
; shortcut, an uninstaller that Windows lists, the game's icon.
; makensis -DVERSION=x.y.z -DSTAGE=folder -DICON=file.ico -DSIZE_KB=n -DLISTS=folder
;   -DOUTFILE=file wobbler.nsi;
; STAGE holds the game's files, LISTS the lists install-files.nsh and uninstall-files.nsh of them.
Unicode true
Target amd64-unicode
; Every file keeps the same time in every installer: built twice, it is the same file.
SetDateSave off
SetCompressor /SOLID lzma
ManifestDPIAware true

!define NAME "Wobbler adventure"
!define PUBLISHER "Wobbler adventure developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Wobbler"

Name "${NAME}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${NAME} installer"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "MIT licence; see licences\LICENSE.txt"

; Per user (in %LOCALAPPDATA%\Programs) unless it runs with administrator rights, then for
; all users (in Program Files); /CurrentUser or /AllUsers on the command line chooses.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Wobbler adventure"
; The uninstaller finds the mode it was installed in here.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
; MultiUser sets $INSTDIR to the mode's default (or the folder of an earlier install) in .onInit
; and again when the mode is chosen on its page: a folder given as /D= wins over both.
!define MULTIUSER_INSTALLMODE_FUNCTION keepFolderOfCommandLine
!include MultiUser.nsh
!include MUI2.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\wobbler.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Play ${NAME} now"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; No InstallDir: $INSTDIR is empty at the start of .onInit unless /D= gave it.
Var folderOfCommandLine

Function .onInit
  StrCpy $folderOfCommandLine $INSTDIR
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function keepFolderOfCommandLine
  ${If} $folderOfCommandLine != ""
    StrCpy $INSTDIR $folderOfCommandLine
  ${EndIf}
FunctionEnd

; A running game holds its program file, which Windows then lets nobody open for writing: the
; uninstall would delete what it could and leave the rest. It waits for the player to close the
; game, or gives up with error level 2 having changed nothing (silent: at once).
Function un.waitForTheGame
  ${IfNot} ${FileExists} "$INSTDIR\wobbler.exe"
    Return
  ${EndIf}
  ${Do}
    ClearErrors
    FileOpen $0 "$INSTDIR\wobbler.exe" a
    ${IfNot} ${Errors}
      FileClose $0
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NAME} is running. Close the game, then choose Retry to uninstall it." /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  retry:
  ${Loop}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  Call un.waitForTheGame
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !include "${LISTS}/install-files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\wobbler.exe" "" "$INSTDIR\wobbler.exe" 0

  ; HKLM for all users, HKCU for one: SHCTX follows the install mode.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\wobbler.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  ; Once more: the game may have been started while the confirmation page waited.
  Call un.waitForTheGame
  ; Only what the installer put there: a folder chosen by hand may hold other files.
  !include "${LISTS}/uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; A per-user install may have made the user's Programs folder: gone again if nothing else is in it.
  ${If} $MultiUser.InstallMode == "CurrentUser"
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
  ; The diagnostic lines of the user who uninstalls (the game writes them per user).
  SetShellVarContext current
  Delete "$LOCALAPPDATA\Wobbler\stdout.txt"
  Delete "$LOCALAPPDATA\Wobbler\stderr.txt"
  RMDir "$LOCALAPPDATA\Wobbler"
SectionEnd

#pragma once
// The start-up decisions of the main program, apart from its windows: the program folder, the program's
// own command line, the settings file "Stratomill.ini", the name lists of the settings, the edition and
// launch mode with their menu resource and title, and the project choice of the project edition.
// Texts are GBK.

#include "platform/core/collections.h"
#include "platform/core/cstring.h"
#include "stratomill/stratomill_app_export.h"

namespace stratomill {

/// Longest survey database path the command line may name, in bytes.
constexpr int kMaxCommandLinePath = 259;
/// Longest value of a name list in the settings, in bytes (a longer value is cut).
constexpr int kMaxSettingsList = 1023;

/// Menu and document resources of the editions and launch modes.
constexpr unsigned kMenuWithDatabase = 151;  ///< standard edition started on a survey database path
constexpr unsigned kMenuStandard = 153;      ///< standard edition otherwise
constexpr unsigned kMenuClient = 165;        ///< client edition
constexpr unsigned kMenuProject = 173;       ///< project edition

/// The three survey switches of the command line, naming the survey database version 0, 1 and 2.
STRATOMILL_API extern const char* const kSwitchVersion0;  // "-4.2QR1"
STRATOMILL_API extern const char* const kSwitchVersion1;  // "-4.2QR2"
STRATOMILL_API extern const char* const kSwitchVersion2;  // "-Surveydesk5.0"
/// Marks the server form of the command line.
STRATOMILL_API extern const char* const kSwitchServer;  // "-SqlServer"

/// What the program's command line asks for.
struct STRATOMILL_API StartupCommand {
  CString source;        ///< survey database path (blanks restored) or server connection text; "" for none
  int project = -1;      ///< survey project number; -1 when none was named (the user is asked)
  int server = 0;        ///< 1 for the server form
  int version = 0;       ///< survey database version 0, 1 or 2 (selects reader and password)
  bool pathTooLong = false;  ///< the path was longer than kMaxCommandLinePath: refused, no data source
};

/// Reads the text after the program name.
///
/// Access form: a path token, optionally a project number, optionally a version switch ("-4.2QR1",
/// "-4.2QR2", "-Surveydesk5.0"; version 0 without one), blank separated. Every '|' of the path that is not
/// the second byte of a GBK character stands for a blank. A path longer than kMaxCommandLinePath bytes is
/// refused: no data source, pathTooLong set.
///
/// Server form, when "-SqlServer" occurs anywhere: the connection text (blanks allowed), a blank, the
/// project number (text not starting with a number gives 0), then " -SqlServer" at the end.
STRATOMILL_API StartupCommand ParseStartupCommand(const char* commandLine);

/// Splits a comma-separated list at every comma, each piece trimmed of blanks at both ends (empty pieces
/// keep their place). An empty or all-blank text gives an empty list.
STRATOMILL_API CStringArray SplitNameList(const char* text);

/// The switches start-up reads from "Stratomill.ini".
struct STRATOMILL_API StartupSettings {
  int edition = 0;             ///< [Settings] XiangMu: 0 standard, 1 client, 2 project edition
  int jcsub = 0;               ///< [CanShu] JCSUB
  CStringArray projectNames;   ///< [CanShu] GCMC split into names; read for the project edition only
  CStringArray folderNames;    ///< [CanShu] FolderName split likewise: each project's folder below the
                               ///< program folder; read for the project edition only
};

/// Reads the settings file (a GBK path). A file that cannot be opened gives the standard edition with
/// JCSUB off. An edition other than 1 or 2 is the standard edition. "GCMC" and "FolderName" are read (at
/// most kMaxSettingsList bytes each) only for the project edition.
STRATOMILL_API StartupSettings ReadStartupSettings(const char* settingsPath);

/// Reads an INI value as a switch: a number (non-zero is on), "true"/"yes"/"on" or "false"/"no"/"off" in
/// any case; `def` for a missing or other value.
STRATOMILL_API int ReadIniBool(const CString& value, int def);

/// 0 without a data source, else 2 for the server form and 1 for a survey database path.
STRATOMILL_API int LaunchModeOf(const StartupCommand& command);
/// Menu and document resource of the frame: 151 for launch mode 1, else 153; the client edition takes 165
/// and the project edition 173 whatever the launch mode.
STRATOMILL_API unsigned MenuResourceOf(int edition, int launchMode);
/// Title of the edition (the frame caption without project).
STRATOMILL_API CString EditionTitleOf(int edition);
/// The frame caption: the title alone, or the title, "-" and the project name when one is given.
STRATOMILL_API CString FrameCaptionOf(const CString& title, const CString& projectName);

/// The program folder of a program path: the text up to and including its last '/', or the whole path
/// when it holds none.
STRATOMILL_API CString ProgramFolderOf(const CString& programPath);
/// Full GBK path of the running program file ("" when it cannot be found).
STRATOMILL_API CString RunningProgramPath();

/// The project edition's choice of project: with no names, "没有工程" is shown and 0 returned; otherwise
/// the one-field form "模型选择" offers the names with the first selected. \return 1 with the chosen
/// index in `chosen` when confirmed, 0 when cancelled (chosen unchanged).
STRATOMILL_API int ChooseStartupProject(const CStringArray& names, int& chosen);

/// The message shown when the command line names a path longer than kMaxCommandLinePath.
STRATOMILL_API extern const char* const kPathTooLongMessage;

}  // namespace stratomill

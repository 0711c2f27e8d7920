/* Every resource id of the program: messages, dialogs, controls, bitmaps,
 * icons. Read by windres and by C++; holds only #defines and comments. */
#ifndef SETUP_RESOURCES_RESOURCE_H
#define SETUP_RESOURCES_RESOURCE_H

/* ------------------------------------------------------------------------
 * Messages of the string table (at most 255 characters each). The texts are
 * wsprintfA formats: "%1s", "%2s", "%3s" are strings padded on the left to
 * that width, taken in argument order.
 * ------------------------------------------------------------------------ */

/* Button phrases and answers, written to the setup log */
#define MSG_CONTINUE_PRESSED              0     /* "Continue button was pressed." */
#define MSG_ANSWER_YES                    1     /* "  Answer is YES." */
#define MSG_ANSWER_NO                     2     /* "  Answer is NO." */
#define MSG_EXIT_PRESSED                  3     /* "Exit button was pressed." */
#define MSG_CONTINUE_WITH_CHANGE_PRESSED  7     /* "Continue (with change) button was pressed." */
#define MSG_CONTINUE_NO_CHANGE_PRESSED    8     /* "Continue (no change) button was pressed." */
#define MSG_NO_CHANGE_REQUIRED            9     /* "Continue, no change is required." */
#define MSG_UPGRADE_PRESSED               10    /* "  'Upgrade' button was pressed." */
#define MSG_NO_UPGRADE_PRESSED            11    /* "  'No Upgrade' button was pressed." */

/* File chores and INI files */
#define MSG_RENAMING_FILE                 24    /* source path, target path */
#define MSG_UPDATING_TRUEGRID_INI         25
#define MSG_MERGING_DIST_INI              26
#define MSG_INI_FILE_NOT_OPENED           29    /* "Error:  %1s could not be opened!" */
#define MSG_FOREIGN_USAGE_COUNT           12300 /* path: a count kept in another form, left alone */
#define MSG_FILE_NOT_MOVED_ASIDE          12301 /* path: no backup could be made, the file stays */
#define MSG_RUN_ROLLED_BACK               12302 /* count: the journal of this run played backwards */
#define MSG_INTERRUPTED_RUN_ROLLED_BACK   12303 /* count: a killed run's journal played backwards */

/* Setup errors */
#define MSG_SETUP_ERROR_CAPTION           32    /* "Setup Error" */
#define MSG_ERROR_LOG_FORMAT              33    /* "Error:  %s" */
#define MSG_NEW_CONTENTS_TOO_LONG         34    /* length in decimal */
#define MSG_ORIGINAL_NOT_OPENED           35
#define MSG_INF_NOT_OPENED                36
#define MSG_FILE_LIST_OUT_OF_MEMORY       37
#define MSG_TEMP_FILE_NOT_RENAMED         44
#define MSG_TEMP_FILE_NOT_OPENED          45
#define MSG_ALREADY_RUNNING               46    /* another Setup run holds the workstation */

/* Disk space labels of the options dialogs */
#define MSG_DRIVE                         50    /* "Drive %1s" */
#define MSG_SYSTEM_DRIVE                  51    /* "System drive %1s" */

/* Database engine location */
#define MSG_STARTING_BDE_LOCATION         67
#define MSG_DIRECTORY_BLANK               68
#define MSG_DIRECTORY_NOT_VALID           69    /* the text that failed */

/* Phases of the installation run */
#define MSG_STARTING_MAIN                 260   /* Title */
#define MSG_INITIALIZING                  261   /* Title */
#define MSG_READING_INF                   262
#define MSG_INF_FILE_IS                   263   /* INF path */
#define MSG_INF_SECTION                   264   /* running number, section name */
#define MSG_STARTING_FILE_COPY            291
#define MSG_STARTING_BILLBOARDS           292
#define MSG_STARTING_CONFIG_PROGRAMS      293
#define MSG_STARTING_INI_UPDATE           296
#define MSG_UPDATING_ODBC_INI             297
#define MSG_ADDING_FONTS                  298
#define MSG_STARTING_AUTOEXEC             299
#define MSG_STARTING_PROGRAM_GROUP        300
#define MSG_APPLICATIONS_GROUP            303   /* "Applications" */
#define MSG_SHOWING_README                304
#define MSG_CLOSING_LOG                   305
#define MSG_QUITTING                      306   /* Title */
#define MSG_NOT_COMPLETED                 307
#define MSG_ERROR_HANDLER_INVOKED         308   /* code, error text */

/* Line-file change (AUTOEXEC.BAT) */
#define MSG_STARTING_UPDATE_FILE          314
#define MSG_UPDATE_FILE_NAMES             315   /* original path, backup name */
#define MSG_UPDATE_FILE_CHANGE            316   /* mode, new contents */
#define MSG_STARTING_FILE_CHANGE          317
#define MSG_OLD_CONTENTS                  318
#define MSG_NEW_CONTENTS                  319
#define MSG_NO_MATCHING_LINE              320   /* file */
#define MSG_FOUND_LINE                    321   /* file, line number */
#define MSG_FILE_NOT_OPENED               322   /* "Error:  %1s could not be opened." */

/* Drive types */
#define MSG_DRIVE_LOCAL                   327   /* "Local" */
#define MSG_DRIVE_NETWORK                 328   /* "Network" */

/* Replace modes of the line-file change, compared exactly */
#define MSG_MODE_INSERT                   331   /* "INSERT" */
#define MSG_MODE_APPEND                   332   /* "APPEND" */

/* File copy, notices, questions and completion */
#define MSG_BACKING_UP_OLD_FILES          334
#define MSG_FILE_COPY_COMPLETE            335
#define MSG_ODBC_NOTICE                   336
#define MSG_ADD_TO_EXISTING_GROUP         338   /* ApplicationName, GroupName */
#define MSG_CREATE_NEW_GROUP              341   /* group name */
#define MSG_CONFIRM_EXIT                  342
#define MSG_COMPLETE_AUTOEXEC_README      343
#define MSG_COMPLETE_README               344
#define MSG_TERMINATED                    345
#define MSG_NOT_COMPLETE_ERROR            346   /* error text */
#define MSG_SYSTEM_ERROR                  347   /* "Setup system error" */

/* Program items and product names */
#define MSG_HELP_ITEM                     354   /* ApplicationName */
#define MSG_README_ITEM                   355   /* ApplicationName */
#define MSG_ODBC_ADMINISTRATOR_ITEM       359
#define MSG_COMPLETE                      364
#define MSG_COMPLETE_AUTOEXEC             365
#define MSG_BDE_CONFIG_ITEM               366
#define MSG_DEVELOPER_HELP_ITEM           369
#define MSG_QUERY_DESIGNER_ITEM           371
#define MSG_EXTENSIONS_NAME               373   /* "Ravelin Zozuver Extensions" */
#define MSG_32BIT_TITLE                   374   /* "32-bit %s" */
#define MSG_DICTIONARIES_ITEM             375
#define MSG_ESSENTIAL_SECTION             376   /* warning of the custom options dialog */
#define MSG_BTRIEVE_REQUIRED              377   /* warning of the custom options dialog */
#define MSG_BTRIEVE_SETUP_ITEM            379
#define MSG_REPORT_DESIGNER_TOOL          380   /* "Report Designer" */
#define MSG_COMPLETING_INSTALL            381   /* "Please Wait. Completing install..." */
#define MSG_REPORT_DIGEST_ITEM            383
#define MSG_ACROBAT_INSTALLER_ITEM        384
#define MSG_RUNTIME_REQUIREMENTS_ITEM     385

/* Directory and disk-space checks */
#define MSG_DIRECTORY_REQUIRED            512
#define MSG_DIRECTORY_INVALID             513
#define MSG_INSUFFICIENT_SPACE            514
#define MSG_INSUFFICIENT_SYSTEM_SPACE     515
#define MSG_WINDOWS_TOO_OLD               517

/* Selection changes, logged with five leading blanks */
#define MSG_SECTION_SELECTED              4196  /* section name */
#define MSG_SECTION_DESELECTED            4197  /* section name */

/* Start-up */
#define MSG_STARTING_OPTIONS              8197
#define MSG_VERSIONS                      8198  /* script version, STNSETUP.DLL version */
#define MSG_SOURCE_DIRECTORY              8199
#define MSG_NETWORK_DIRECTORY             8200
#define MSG_REQUIRED_FILE_MISSING         8211  /* file name, directory */
#define MSG_REQUIRED_FILE_INSTALL         8212  /* ApplicationName, directory */
#define MSG_REQUIRED_FILE_ERROR           8213  /* "Error:  %1s" */
#define MSG_ERROR_CAPTION                 8214  /* "%1s Error" with the Title */

/* Uninstaller */
#define MSG_UNINSTALLER_TITLE             12290 /* "Ravelin Zozuver Uninstaller" */
#define MSG_CONFIRM_UNINSTALL             12291
#define MSG_UNINSTALL_DONE                12292
#define MSG_NOT_AN_INSTALL_RECORD         12293 /* record path; nothing was removed */
#define MSG_DELETE_SHARED_FILE            12294 /* dialog 900's question, with the path */
#define MSG_UNINSTALL_REMOVING            12299 /* the window shown while files are removed */

/* The command line */
#define MSG_PROGRAM_TITLE                 12544 /* "Ravelin Zozuver Setup": the usage box's caption */
#define MSG_USAGE_PROGRAM_SWITCHES        12545 /* the usage box's lines of the program's own switches (/U) */

/* The first and last lines of a run's log */
#define MSG_LOG_RUN_START                 12546 /* date and time, program version (each "%1s": no padding); the command line follows */
#define MSG_LOG_RUN_END                   12547 /* date and time, outcome, exit code (each "%1s": no padding) */
#define MSG_INF_NOT_FOUND                 12548 /* the setup INF's path */
#define MSG_SETUP_DIRECTORY_NOT_FOUND     12549 /* the directory the setup INF should be in */

/* The uninstall's log, a line a step and a line a file */
#define MSG_UNINSTALL_LOG_START           12560 /* the record's path */
#define MSG_UNINSTALL_LOG_DECLINED        12561
#define MSG_UNINSTALL_LOG_REGISTRATIONS   12562
#define MSG_UNINSTALL_LOG_FILES           12563
#define MSG_UNINSTALL_LOG_SHARED          12564
#define MSG_UNINSTALL_LOG_ENTRY           12565
#define MSG_UNINSTALL_LOG_DIRECTORIES     12566
#define MSG_UNINSTALL_LOG_FILE_REMOVED    12567 /* path */
#define MSG_UNINSTALL_LOG_FILE_ABSENT     12568 /* path */
#define MSG_UNINSTALL_LOG_FILE_FAILED     12569 /* path, Windows error */
#define MSG_UNINSTALL_LOG_KEPT_WINDOWS    12570 /* path: in the Windows directory */
#define MSG_UNINSTALL_LOG_KEPT_ENGINE     12571 /* path: in the database engine's directory */
#define MSG_UNINSTALL_LOG_KEPT_NOT_A_PATH 12572 /* entry: not a full path */
#define MSG_UNINSTALL_LOG_COUNT_LOWERED   12573 /* path, the count left */
#define MSG_UNINSTALL_LOG_COUNT_FOREIGN   12574 /* path: no count of ours */
#define MSG_UNINSTALL_LOG_SHARED_REMOVED  12575 /* path: its last user */
#define MSG_UNINSTALL_LOG_SHARED_KEPT     12576 /* path: the answer was No */
#define MSG_UNINSTALL_LOG_SHARED_CANCEL   12577 /* path: Cancel, the pass stops */
#define MSG_UNINSTALL_LOG_DIR_REMOVED     12578 /* directory */
#define MSG_UNINSTALL_LOG_DIR_KEPT        12579 /* directory, Windows error */
#define MSG_UNINSTALL_LOG_RECORD_REMOVED  12580 /* the record's path */
#define MSG_UNINSTALL_LOG_COUNTS          12581 /* files removed, files kept, usage counts lowered */
#define MSG_UNINSTALL_LOG_DONE            12582
#define MSG_UNINSTALL_LOG_RESUMED         12583 /* the progress file's path */
#define MSG_UNINSTALL_LOG_STEP_DONE_BEFORE 12584
#define MSG_UNINSTALL_LOG_COUNT_DONE_BEFORE 12585 /* the count: key|value */
#define MSG_UNINSTALL_LOG_DECIDED_BEFORE  12586 /* path */

/* Self-registration of libraries, logged with the library's path */
#define MSG_REGISTERING                   24576
#define MSG_CANNOT_REGISTER               24577
#define MSG_REGISTERED                    24578
#define MSG_USAGE_COUNT_LEFT              24580 /* the registry key of the count */

/* ------------------------------------------------------------------------
 * Dialog templates
 * ------------------------------------------------------------------------ */
#define IDD_CUSTOM_OPTIONS                300   /* modal: "Custom Installation Options" */
#define IDD_BDE_LOCATION                  375   /* engine dialog: "Borland Database Engine Location" */
#define IDD_FILE_CHANGE                   400   /* modal: "File Change" */
#define IDD_INI_FILE_CHANGE               600   /* modal: "INI File Change" */
#define IDD_SERVER_CONFIG                 650   /* engine dialog: "Server Configuration" */
#define IDD_PLEASE_WAIT                   700   /* modal: "Please Wait" */
#define IDD_OPTIONS                       750   /* engine dialog: "Options" */
#define IDD_BILLBOARD                     801   /* first billboard; 801 + n is billboard n */
#define IDD_DELETE_SHARED_FILE            900   /* modal: the uninstaller's shared-file question */
#define IDD_COPY_GAUGE                    1000  /* the engine's copy gauge, built by the engine in memory
                                                   (engine/copy_gauge_ids.h) */

/* Bitmaps and icons */
#define IDB_BILLBOARD                     801   /* 400 x 250 pixels, 16 colours */
#define IDI_SETUP                         1     /* the program's own: 48, 32, 16 pixels */
#define IDI_DELETE_SHARED_FILE            900   /* 32 x 32, 16 colours */

/* ------------------------------------------------------------------------
 * Controls. Ids are unique within their dialog only.
 * ------------------------------------------------------------------------ */
#define IDC_STATIC                        (-1)

/* Buttons shared by several dialogs (the values of IDOK and IDCANCEL) */
#define IDC_CONTINUE                      1     /* "&Continue", "&Continue (with change)" */
#define IDC_EXIT                          2     /* "E&xit"; also the Escape key */

/* Dialog 300, custom installation options */
#define IDC_TARGET_DIRECTORY              101   /* read when present; dialog 300 has none */
#define IDC_TARGET_DRIVE                  105   /* "Drive %1s" */
#define IDC_TARGET_REQUIRED               106
#define IDC_TARGET_AVAILABLE              107
#define IDC_TARGET_REMAINING              108
#define IDC_DRIVE_TYPE                    109
#define IDC_SYSTEM_DRIVE                  111   /* "System drive %1s" */
#define IDC_SYSTEM_REQUIRED               114   /* also in dialog 750 */
#define IDC_SYSTEM_AVAILABLE              115   /* also in dialog 750 */
#define IDC_SYSTEM_REMAINING              116   /* also in dialog 750 */
#define IDC_OPTION_BACK                   305   /* "&Back" */
#define IDC_OPTION_DESCRIPTION            306
#define IDC_SELECT_ALL                    307   /* "Select All" */
#define IDC_CHANGE_OPTION                 308   /* "Change Option..." */
#define IDC_OPTION_LIST                   401   /* owner-drawn list of sections */
#define IDC_OPTION_CHECK_FIRST            402   /* check box of entry k is 402 + k */

/* Dialog 750, options */
#define IDC_APPLICATION_NAME              104   /* APPLNAME and "." */

/* Dialog 650, server configuration */
#define IDC_SERVER_EXIT                   3     /* "E&xit" */
#define IDC_UPGRADE                       6     /* "&Upgrade" */
#define IDC_NO_UPGRADE                    7     /* "&No Upgrade" */
#define IDC_SERVER_SEARCH_PATH            401   /* empty, beside "Searching:" */
#define IDC_SERVER_TEXT_USE               651
#define IDC_SERVER_TEXT_UPGRADE           652
#define IDC_SERVER_TEXT_NO_UPGRADE        653
#define IDC_SERVER_SEARCHING              654   /* "Searching:", hidden at first */

/* Dialog 375, database engine location */
#define IDC_BDE_PROGRAM_DIR               376   /* edit: BDEPROGDIR */
#define IDC_BDE_CONFIG_DIR                377   /* edit: BDECONFDIR */

/* Dialogs 400 (file change) and 600 (INI file change) */
#define IDC_CHANGE_FILE                   401   /* ORIGFILE */
#define IDC_CHANGE_BACKUP                 402   /* BCKFILE */
#define IDC_OLD_CONTENTS                  403   /* read-only edit: OLDSTRING */
#define IDC_NEW_CONTENTS                  404   /* edit: the proposal, NEWSTRING */
#define IDC_UNDO                          405   /* "&Undo" */
#define IDC_ORIGINAL                      406   /* "&Original" */
#define IDC_CONTINUE_NO_CHANGE            407   /* "Continue (&no change)" */

/* Dialog 600 only: the section and key beside each value, and the message */
#define IDC_INI_NEW_SECTION               601   /* INISECTION and "]" */
#define IDC_INI_NEW_KEY                   602   /* INIKEY and "=" */
#define IDC_INI_OLD_SECTION               603   /* INISECTION and "]" */
#define IDC_INI_OLD_KEY                   604   /* INIKEY and "=" */
#define IDC_INI_MESSAGE                   605   /* MESSAGE */

/* Dialog 700, please wait */
#define IDC_WAIT_MESSAGE                  701

/* Billboard templates 801 + n */
#define IDC_BILLBOARD_BITMAP              1     /* hidden: number of the bitmap to paint */

/* Dialog 1000, the copy gauge (engine/copy_gauge_ids.h) */
#define IDC_GAUGE_ACTION                  1001  /* "Copying files to your workstation:" */
#define IDC_GAUGE_FILE                    1002  /* the file being copied */
#define IDC_GAUGE_BAR                     1003  /* progress bar, bytes */
#define IDC_GAUGE_PERCENT                 1004
#define IDC_GAUGE_CANCEL                  2     /* "Cancel" (IDCANCEL); asks first */

/* Dialog 900, shared-file question */
#define IDC_SHARED_FILE_ICON              900
#define IDC_SHARED_FILE_QUESTION          8273
#define IDC_DELETE_YES                    6     /* "&Yes" (IDYES), the default button */
#define IDC_DELETE_NO                     7     /* "&No" (IDNO) */
#define IDC_DELETE_CANCEL                 2     /* "Cancel" (IDCANCEL), also the Escape key */
#define IDC_DELETE_YES_TO_ALL             9472  /* "Yes to &All" */
#define IDC_DELETE_NO_TO_ALL              9473  /* "N&o to All" */

#endif /* SETUP_RESOURCES_RESOURCE_H */

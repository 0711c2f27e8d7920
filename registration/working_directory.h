// The current directory and drive, kept across a call that needs another.
#pragma once

#include <windows.h>

// Remembers the current directory (and with it the current drive) when it is
// made; Enter makes another directory current; the destructor makes the
// remembered directory current again, then its drive, whatever happened in
// between. Used around every self-registration and the ODBC installer's
// data-source call, whose libraries may change the directory themselves.
class WorkingDirectoryKeeper {
public:
    WorkingDirectoryKeeper();
    ~WorkingDirectoryKeeper();
    WorkingDirectoryKeeper(const WorkingDirectoryKeeper&) = delete;
    WorkingDirectoryKeeper& operator=(const WorkingDirectoryKeeper&) = delete;

    // withDrive: first makes the directory's drive (its first letter,
    // upper-cased, when the path starts with a letter and a colon) the
    // current drive. Failures are ignored: the caller goes on all the same.
    void Enter(LPCSTR directory, bool withDrive);

private:
    char saved_[MAX_PATH + 1];
    bool known_;
};

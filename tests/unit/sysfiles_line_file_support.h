// Helpers for the tests of the line-file change: scratch directories and
// the File Change dialog driven from a script.
#pragma once

#include <windows.h>

#include <string>

#include "tests/harness/files.h"
#include "tests/unit/selection_dialog_support.h"

namespace line_file_test {

using harness::FilesIn;
using harness::FileText;
using harness::FreshDirectory;
using harness::WriteTextFile;

}  // namespace line_file_test

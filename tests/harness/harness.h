// Everything an end-to-end test needs: the sample server, runs of setup.exe
// with their answers and results, and probes of files and the registry.
#pragma once

#include "tests/harness/answer_file.h"
#include "tests/harness/files.h"
#include "tests/harness/harness_error.h"
#include "tests/harness/paths.h"
#include "tests/harness/process.h"
#include "tests/harness/registry_probe.h"
#include "tests/harness/sample_server.h"
#include "tests/harness/setup_run.h"
#include "tests/harness/window_answers.h"
#include "tests/harness/workstation_changes.h"

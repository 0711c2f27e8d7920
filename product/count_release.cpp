/*
 * Keeps one gate for the whole process; setting another replaces it.
 */
#include "product/count_release.h"

namespace {

CountReleaseGate g_gate = nullptr;

}  // namespace

void SetCountReleaseGate(CountReleaseGate gate) { g_gate = gate; }

bool MayLowerCount(LPCSTR name, unsigned long present) { return !g_gate || g_gate(name, present); }

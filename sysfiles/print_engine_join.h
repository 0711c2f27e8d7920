// The print engine arrives in numbered pieces (stem.00, stem.01, ...) and is
// joined into one library after the copy.
#pragma once

#include <windows.h>

// Makes directory the current directory (it stays so) and joins the pieces,
// in order up to the first missing number (a piece that is there but cannot
// be read is a failure), into the target: they are
// written to a temporary file beside it, which replaces the target only
// when every piece was joined; the result takes the first piece's time, and
// only then are the pieces deleted. On any failure the pieces stay, the
// target is as it was, and the result is 0; 1 when the target was made.
int JoinFilePieces(LPCSTR directory, LPCSTR pieceStem, LPCSTR targetName);

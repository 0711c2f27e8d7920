// The line piece reader: the INF read in the pieces that the C library's
// text mode and fgets give.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "selection/line_piece_reader.h"
#include "tests/harness/files.h"
#include "tests/harness/paths.h"

namespace {

// The pieces that the C library's text mode and fgets give for the file.
std::vector<std::string> FgetsPieces(const std::string& path) {
    std::vector<std::string> pieces;
    FILE* file = fopen(path.c_str(), "rt");
    if (file == nullptr) return pieces;
    char line[256];
    while (fgets(line, sizeof line, file) != nullptr) pieces.push_back(line);
    fclose(file);
    return pieces;
}

std::vector<std::string> ReaderPieces(const std::string& path) {
    std::vector<std::string> pieces;
    LinePieceReader reader(path.c_str());
    char line[LinePieceReader::kPieceSize];
    int length;
    while (reader.Next(line, &length)) {
        EXPECT_EQ(static_cast<size_t>(length), strlen(line));
        pieces.push_back(line);
    }
    return pieces;
}

TEST(LinePieceReader, GivesThePiecesOfTextModeFgets) {
    std::string path = harness::TempDirectory() + "pieces.txt";
    std::string cut255(255, 'a');
    std::vector<std::string> texts = {
        "",
        "one\r\ntwo\r\n",
        "no line end",
        "lone\rcarriage\r\rreturns\r\r\n\r",
        "unix\nlines\n\n",
        cut255 + "\r\nnext\r\n",
        cut255 + "b\r\n",
        std::string(254, 'c') + "\r\n" + std::string(600, 'd'),
        "before\x1a after the end of file",
        "[A]\r\n\x1a",
    };
    // Longer than the reader's block, with CR LF pairs across block ends.
    std::string big;
    unsigned seed = 7;
    while (big.size() < 300000) {
        seed = seed * 1103515245u + 12345u;
        unsigned pick = (seed >> 16) % 40;
        big += pick == 0 ? "\r\n" : pick == 1 ? "\r" : pick == 2 ? "\n" : std::string(1, static_cast<char>('a' + pick % 26));
        if (pick == 3) big += std::string((seed >> 8) % 400, 'x');
    }
    texts.push_back(big);
    for (size_t i = 0; i < texts.size(); ++i) {
        harness::WriteTextFile(path, texts[i]);
        EXPECT_EQ(ReaderPieces(path), FgetsPieces(path)) << "text " << i;
    }
    EXPECT_FALSE(LinePieceReader((harness::TempDirectory() + "no such file.txt").c_str()).IsOpen());
    EXPECT_FALSE(LinePieceReader(nullptr).IsOpen());
}

}  // namespace

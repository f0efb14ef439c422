// The sprites of a nine-part box for the box's tests and the host's: corners
// 4 x 4, the top and bottom edges 4 high, the side edges 4 wide, a 1 x 1
// centre; named "tl", "tm", "tr", "l", "r", "bl", "bm", "br" and "mid".
#ifndef TESTS_COMMON_BOXPIECES_H
#define TESTS_COMMON_BOXPIECES_H

#include "ChunkFiles.h"

#include <vector>

namespace test
{

inline std::vector<SpriteRecord> boxPieces()
{
    return {{"tl", 0, 0, 4, 4, 0, 0}, {"tm", 4, 0, 1, 4, 0, 0}, {"tr", 5, 0, 4, 4, 0, 0},
            {"l", 0, 4, 4, 1, 0, 0},  {"r", 5, 4, 4, 1, 0, 0},  {"bl", 0, 5, 4, 4, 0, 0},
            {"bm", 4, 5, 1, 4, 0, 0}, {"br", 5, 5, 4, 4, 0, 0}, {"mid", 4, 4, 1, 1, 0, 0}};
}

} // namespace test

#endif

// The codec against mutated files: seeds of every format made by the test
// (small, non-square, PNG with and without alpha, TGA raw and run-length,
// and run-length TGAs cut short, one of them with a header of 16384 x 16384),
// mutated from a fixed seed by byte and bit changes, interesting values in
// the header fields, cuts, insertions, deletions and repeats; half the PNG
// mutants get their CRCs made right again, so that they reach the decoder
// behind the checksum check. Under AddressSanitizer any read or write out
// of bounds ends the run. The count and the seed are fixed, so the run takes
// the same work every time; it prints how long it took. WALKDEMO_FUZZ_SEED
// gives another seed, to look further by hand.
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "gl/picture_codec.h"
#include "picture/picture_fixtures.h"

namespace {

const int kMutants = 12000;
const unsigned kSeed = 22;

void Mutate(Bytes& bytes, std::mt19937& random)
{
    static const unsigned char kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x40, 0x3F};
    int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        size_t at = random() % bytes.size();
        switch (random() % 8) {
        case 0:
            bytes[at] = static_cast<unsigned char>(random());
            break;
        case 1:
            bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8));
            break;
        case 2:  // header fields are where sizes live
            bytes[random() % (bytes.size() < 64 ? bytes.size() : 64)] = kInteresting[random() % sizeof kInteresting];
            break;
        case 3:
            bytes.resize(at);
            break;
        case 4:
            bytes.insert(bytes.begin() + at, 1 + random() % 16, static_cast<unsigned char>(random()));
            break;
        case 5: {
            size_t length = 1 + random() % 16;
            if (length > bytes.size() - at)
                length = bytes.size() - at;
            bytes.erase(bytes.begin() + at, bytes.begin() + at + length);
            break;
        }
        case 6: {  // a run of the file repeated elsewhere
            size_t from = random() % bytes.size();
            size_t length = 1 + random() % 32;
            if (from + length <= bytes.size()) {
                Bytes run(bytes.begin() + from, bytes.begin() + from + length);
                bytes.insert(bytes.begin() + at, run.begin(), run.end());
            }
            break;
        }
        default:
            for (size_t i = at; i < bytes.size() && i < at + 4; ++i)
                bytes[i] = kInteresting[random() % sizeof kInteresting];
            break;
        }
    }
}

TEST(PictureFuzz, MutatedFilesDecodeOrFailCleanly)
{
    std::vector<Bytes> seeds;
    const FixtureFormat kFormats[] = {kFixturePng, kFixtureJpeg, kFixtureBmp, kFixtureTga, kFixtureTgaRle};
    for (FixtureFormat format : kFormats) {
        seeds.push_back(MakePictureFile(format, 13, 7));
        seeds.push_back(MakePictureFile(format, 17, 33));
    }
    Bytes cut = MakePictureFile(kFixtureTgaRle, 17, 33);
    cut.resize(cut.size() * 2 / 3);
    seeds.push_back(cut);
    Bytes huge = MakePictureFile(kFixtureTgaRle, 13, 7);
    PutLe16(huge, 12, 16384);
    PutLe16(huge, 14, 16384);
    huge.resize(58);
    seeds.push_back(huge);
    const char* seedText = std::getenv("WALKDEMO_FUZZ_SEED");
    unsigned seed = seedText != NULL ? static_cast<unsigned>(std::strtoul(seedText, NULL, 10)) : kSeed;
    std::mt19937 random(seed);
    int decoded = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kMutants; ++i) {
        size_t which = random() % seeds.size();
        Bytes bytes = seeds[which];
        Mutate(bytes, random);
        if (which < 2 && random() % 2)
            FixAllPngCrcs(bytes);
        PictureImage image = {NULL, 0, 0};
        const char* reason = NULL;
        if (DecodePicture(bytes.data(), bytes.size(), &image, &reason)) {
            ++decoded;
            ASSERT_GT(image.width, 0) << "mutant " << i;
            ASSERT_LE(image.width, kMaxPictureSide) << "mutant " << i;
            ASSERT_GT(image.height, 0) << "mutant " << i;
            ASSERT_LE(image.height, kMaxPictureSide) << "mutant " << i;
            // The last texel is there to be read.
            volatile unsigned char last = image.texels[static_cast<size_t>(image.width) * image.height * 4 - 1];
            (void)last;
        } else {
            ASSERT_NE(nullptr, reason) << "mutant " << i;
            ASSERT_NE('\0', reason[0]) << "mutant " << i;
            ASSERT_EQ(nullptr, image.texels) << "mutant " << i;
        }
        FreePictureBytes(image.texels);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d mutants from seed %u: %d decoded, %d refused, %.1f s\n", kMutants, seed, decoded,
                kMutants - decoded, seconds);
}

}  // namespace

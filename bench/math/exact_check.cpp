// Checks that the math library gives, bit for bit, the results of the slow
// reference (exact_reference.cpp) for the operations that take shortcuts:
// every one of the 2^32 float angles for the turn and axis-angle
// operations, whose trigonometric values depend on the angle alone, and
// millions of random inputs (ordinary, tiny, huge, zero, infinite and
// not-a-number components) for the rest. Prints one line per operation and
// exits with 1 when any result differs.
//
// With --digest it prints instead one FNV-1a digest of the library's results
// for a fixed stream of inputs, made on one thread so that it does not
// depend on the machine: builds for other widths or other compilers must
// print the same one (--expect HEX exits with 1 when it differs).
//
//   math_exact_check [random inputs per operation, millions (default 10)] [--no-exhaustive]
//   math_exact_check --digest [--expect HEX]
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "exact_reference.h"
#include "math/quat.h"
#include "math/internal/trig.h"
#include "math/vec3.h"

namespace {

uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Bit for bit, except that any NaN matches any NaN: the sign and payload of
// a NaN that arithmetic creates follow the order in which the compiler put
// the operands of an instruction (x86 passes on the first one's), which the
// exact rules do not fix and which differs between two builds of one source.
bool Same(const float* a, const float* b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (Bits(a[i]) != Bits(b[i]) && !(std::isnan(a[i]) && std::isnan(b[i]))) {
            return false;
        }
    }
    return true;
}

// Floats of every kind: mostly ordinary magnitudes around 1, then any finite
// bit pattern, then the special values.
float RandomFloat(std::mt19937_64& rng)
{
    const uint64_t r = rng();
    const unsigned kind = (unsigned)(r % 100);
    if (kind < 70) {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        return unit(rng) * (kind < 35 ? 1.0f : 100.0f);
    }
    if (kind < 95) {
        uint32_t u = (uint32_t)(rng() & 0xffffffffu);
        if (((u >> 23) & 0xff) == 0xff) {
            u &= ~(1u << 30);
        }
        return FromBits(u);
    }
    static const float kSpecial[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e-45f, -1e-45f, 1e-38f, 3e38f, 1.0f};
    return kSpecial[rng() % (sizeof kSpecial / sizeof kSpecial[0])];
}

float RandomAngle(std::mt19937_64& rng, float range)
{
    if (rng() % 10 == 0) {
        return RandomFloat(rng);
    }
    std::uniform_real_distribution<float> d(-range, range);
    return d(rng);
}

struct Tally {
    std::atomic<uint64_t> checked{0};
    std::atomic<uint64_t> differing{0};
    std::atomic<uint64_t> firstBad{0};
};

template <typename Body>
void InParallel(uint64_t count, Body body)
{
    unsigned threads = std::thread::hardware_concurrency();
    threads = threads < 1 ? 1 : (threads > 8 ? 8 : threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([=]() {
            const uint64_t begin = count * t / threads;
            const uint64_t end = count * (t + 1) / threads;
            body(t, begin, end);
        });
    }
    for (std::thread& th : pool) {
        th.join();
    }
}

void Report(const char* name, const char* inputs, Tally& t, int& failures)
{
    const uint64_t bad = t.differing.load();
    std::printf("%-18s %-34s %14llu checked %10llu differ%s\n", name, inputs, (unsigned long long)t.checked.load(),
                (unsigned long long)bad, bad ? "  <-- FAIL" : "");
    if (bad) {
        std::printf("%18s first differing input index %llu\n", "", (unsigned long long)t.firstBad.load());
        ++failures;
    }
}

void Count(Tally& t, uint64_t checked, uint64_t bad, uint64_t first)
{
    t.checked += checked;
    if (bad) {
        uint64_t expected = 0;
        t.firstBad.compare_exchange_strong(expected, first);
        t.differing += bad;
    }
}

// Every float angle: Vec3RotateY of (1, 0, 0) is (cos, 0, -sin) exactly, and
// QuatFromAxisAngle about (1, 1, 1) is (cos, sin, sin, sin).
void ExhaustiveAngles(int& failures)
{
    Tally rotate, axisAngle;
    InParallel(1ull << 32, [&](unsigned, uint64_t begin, uint64_t end) {
        uint64_t badR = 0, badA = 0, firstR = 0, firstA = 0;
        for (uint64_t i = begin; i < end; ++i) {
            const float angle = FromBits((uint32_t)i);
            Vec3 v = {1.0f, 0.0f, 0.0f};
            Vec3 r = v;
            Vec3RotateY(v, angle);
            exact::Vec3RotateY(r, angle);
            if (!Same(&v.x, &r.x, 3) && !badR++) {
                firstR = i;
            }
            Quat q, e;
            QuatFromAxisAngle(q, 1.0f, 1.0f, 1.0f, angle);
            exact::QuatFromAxisAngle(e, 1.0f, 1.0f, 1.0f, angle);
            if (!Same(&q.w, &e.w, 4) && !badA++) {
                firstA = i;
            }
        }
        Count(rotate, end - begin, badR, firstR);
        Count(axisAngle, end - begin, badA, firstA);
    });
    Report("Vec3RotateY", "every float angle", rotate, failures);
    Report("QuatFromAxisAngle", "every float angle", axisAngle, failures);
}

template <typename Check>
void RandomCheck(const char* name, const char* inputs, uint64_t count, uint64_t seed, Check check, int& failures)
{
    Tally tally;
    InParallel(count, [&](unsigned t, uint64_t begin, uint64_t end) {
        std::mt19937_64 rng(seed * 1000003u + t);
        uint64_t bad = 0, first = 0;
        for (uint64_t i = begin; i < end; ++i) {
            if (!check(rng) && !bad++) {
                first = i;
            }
        }
        Count(tally, end - begin, bad, first);
    });
    Report(name, inputs, tally, failures);
}

Vec3 RandomVec3(std::mt19937_64& rng)
{
    return {RandomFloat(rng), RandomFloat(rng), RandomFloat(rng)};
}

Quat RandomQuat(std::mt19937_64& rng)
{
    return {RandomFloat(rng), RandomFloat(rng), RandomFloat(rng), RandomFloat(rng)};
}

Quat RandomUnitQuat(std::mt19937_64& rng)
{
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Quat q = {unit(rng), unit(rng), unit(rng), unit(rng)};
    exact::QuatNormalize(q);
    return q;
}

// sin x in long double for |x| <= kSineRange, to about 2^-63 of itself: x
// less k pi/2, with pi/2 in three parts (37, 37 and 64 significant bits) of
// which k times the first two is exact and the first difference too, then
// the long double sine or cosine of the remainder, at most pi/4 or so, where
// the x87 functions (MinGW-w64's) need no reduction of their own.
long double TrueSine(double x)
{
    const long double kHalfPi1 = 0xc90fdaa220000000p-63L;
    const long double kHalfPi2 = 0xb4611a6260000000p-102L;
    const long double kHalfPi3 = 0xcc51701b839a2520p-140L;
    const long double k = std::nearbyint((long double)x * 0.636619772367581343075535053490057448L);
    const long double r = (((long double)x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    switch ((int)(((long long)k) & 3)) {
    case 0:
        return std::sin(r);
    case 1:
        return std::cos(r);
    case 2:
        return -std::sin(r);
    default:
        return -std::cos(r);
    }
}

// FNV-1a over the bits of results; every NaN counts as one value (see Same).
struct Digest {
    uint64_t hash = 14695981039346656037ull;
    void Add(const float* v, int n)
    {
        for (int i = 0; i < n; ++i) {
            const uint32_t bits = std::isnan(v[i]) ? 0x7fc00000u : Bits(v[i]);
            for (int b = 0; b < 4; ++b) {
                hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 1099511628211ull;
            }
        }
    }
};

// Every operation on 200,000 random inputs, and the turn and axis-angle
// operations on every 4099th float angle (about a million): one digest for
// each operation, in the order of kDigestNames, and one of them all.
const char* const kDigestNames[] = {"Vec3RotateX", "Vec3RotateY", "Vec3RotateZ", "Vec3Normalize", "Vec3Length",
                                    "Vec3Cross", "QuatToMatrix", "QuatMultiply", "QuatNormalize", "QuatInverse",
                                    "QuatFromAxisAngle", "QuatFromEuler", "QuatSlerp", "Vec3RotateY sweep",
                                    "QuatFromAxisAngle sweep"};
const int kDigests = sizeof kDigestNames / sizeof kDigestNames[0];

void LibraryDigests(Digest* d)
{
    std::mt19937_64 rng(20240229);
    for (int i = 0; i < 200000; ++i) {
        const Vec3 u = RandomVec3(rng), v = RandomVec3(rng);
        const float angle = RandomAngle(rng, 720.0f);
        void (*const turns[])(Vec3&, float) = {Vec3RotateX, Vec3RotateY, Vec3RotateZ};
        for (int t = 0; t < 3; ++t) {
            Vec3 r = v;
            turns[t](r, angle);
            d[t].Add(&r.x, 3);
        }
        Vec3 r;
        Vec3Normalize(r, v);
        d[3].Add(&r.x, 3);
        const float length = Vec3Length(v);
        d[4].Add(&length, 1);
        Vec3Cross(r, u, v);
        d[5].Add(&r.x, 3);
        const Quat p = RandomQuat(rng), q = RandomQuat(rng);
        Matrix4 m;
        QuatToMatrix(p, m);
        d[6].Add(m.m, 16);
        Quat o;
        QuatMultiply(p, q, o);
        d[7].Add(&o.w, 4);
        o = p;
        QuatNormalize(o);
        d[8].Add(&o.w, 4);
        o = p;
        QuatInverse(o);
        d[9].Add(&o.w, 4);
        QuatFromAxisAngle(o, u.x, u.y, u.z, angle);
        d[10].Add(&o.w, 4);
        const float x = RandomAngle(rng, 7.0f), y = RandomAngle(rng, 7.0f), z = RandomAngle(rng, 7.0f);
        QuatFromEuler(x, y, z, o);
        d[11].Add(&o.w, 4);
        const Quat pu = RandomUnitQuat(rng), qu = RandomUnitQuat(rng);
        QuatSlerp(pu, qu, RandomAngle(rng, 1.5f), o);
        d[12].Add(&o.w, 4);
    }
    for (uint64_t i = 0; i < (1ull << 32); i += 4099) {
        const float angle = FromBits((uint32_t)i);
        Vec3 v = {1.0f, 0.0f, 0.0f};
        Vec3RotateY(v, angle);
        d[13].Add(&v.x, 3);
        Quat q;
        QuatFromAxisAngle(q, 1.0f, 1.0f, 1.0f, angle);
        d[14].Add(&q.w, 4);
    }
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--digest") == 0) {
        Digest digests[kDigests];
        LibraryDigests(digests);
        Digest all;
        for (int i = 0; i < kDigests; ++i) {
            std::printf("%-24s %016llx\n", kDigestNames[i], (unsigned long long)digests[i].hash);
            all.Add(reinterpret_cast<const float*>(&digests[i].hash), 2);
        }
        const unsigned long long digest = all.hash;
        std::printf("digest %016llx\n", digest);
        if (argc > 3 && std::strcmp(argv[2], "--expect") == 0) {
            const unsigned long long expected = std::strtoull(argv[3], nullptr, 16);
            std::printf("%s\n", digest == expected ? "the digest is the expected one"
                                                   : "the digest differs from the expected one");
            return digest == expected ? 0 : 1;
        }
        return 0;
    }
    const uint64_t millions = argc > 1 && argv[1][0] != '-' ? std::strtoull(argv[1], nullptr, 10) : 10;
    bool exhaustive = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-exhaustive") == 0) {
            exhaustive = false;
        }
    }
    const uint64_t n = millions * 1000000ull;
    int failures = 0;
    if (exhaustive) {
        ExhaustiveAngles(failures);
    }
    // The three turns take the same inputs; each runs on its own seed.
    struct Turn {
        const char* name;
        void (*product)(Vec3&, float);
        void (*reference)(Vec3&, float);
    };
    const Turn turns[] = {
        {"Vec3RotateX", Vec3RotateX, exact::Vec3RotateX},
        {"Vec3RotateZ", Vec3RotateZ, exact::Vec3RotateZ},
        {"Vec3RotateY", Vec3RotateY, exact::Vec3RotateY},
    };
    for (uint64_t i = 0; i < 3; ++i) {
        const Turn turn = turns[i];
        RandomCheck(turn.name, "random vectors and angles", n, i + 1, [turn](std::mt19937_64& rng) {
            Vec3 v = RandomVec3(rng), r = v;
            const float a = RandomAngle(rng, 720.0f);
            turn.product(v, a);
            turn.reference(r, a);
            return Same(&v.x, &r.x, 3);
        }, failures);
    }
    RandomCheck("Vec3Normalize", "random vectors", n, 4, [](std::mt19937_64& rng) {
        const Vec3 v = RandomVec3(rng);
        Vec3 a, b;
        Vec3Normalize(a, v);
        exact::Vec3Normalize(b, v);
        return Same(&a.x, &b.x, 3);
    }, failures);
    RandomCheck("Vec3Length", "random vectors", n, 5, [](std::mt19937_64& rng) {
        const Vec3 v = RandomVec3(rng);
        const float a = Vec3Length(v), b = exact::Vec3Length(v);
        return Same(&a, &b, 1);
    }, failures);
    RandomCheck("Vec3Cross", "random vectors", n, 6, [](std::mt19937_64& rng) {
        const Vec3 u = RandomVec3(rng), v = RandomVec3(rng);
        Vec3 a, b;
        Vec3Cross(a, u, v);
        exact::Vec3Cross(b, u, v);
        return Same(&a.x, &b.x, 3);
    }, failures);
    RandomCheck("QuatToMatrix", "random quaternions", n, 7, [](std::mt19937_64& rng) {
        const Quat q = RandomQuat(rng);
        Matrix4 a, b;
        QuatToMatrix(q, a);
        exact::QuatToMatrix(q, b);
        return Same(a.m, b.m, 16);
    }, failures);
    RandomCheck("QuatMultiply", "random quaternions", n, 8, [](std::mt19937_64& rng) {
        const Quat p = RandomQuat(rng), q = RandomQuat(rng);
        Quat a, b;
        QuatMultiply(p, q, a);
        exact::QuatMultiply(p, q, b);
        return Same(&a.w, &b.w, 4);
    }, failures);
    RandomCheck("QuatNormalize", "random quaternions", n, 9, [](std::mt19937_64& rng) {
        Quat a = RandomQuat(rng), b = a;
        QuatNormalize(a);
        exact::QuatNormalize(b);
        return Same(&a.w, &b.w, 4);
    }, failures);
    RandomCheck("QuatInverse", "random quaternions", n, 10, [](std::mt19937_64& rng) {
        Quat a = RandomQuat(rng), b = a;
        QuatInverse(a);
        exact::QuatInverse(b);
        return Same(&a.w, &b.w, 4);
    }, failures);
    RandomCheck("QuatFromAxisAngle", "random axes and angles", n, 11, [](std::mt19937_64& rng) {
        const Vec3 axis = RandomVec3(rng);
        const float angle = RandomAngle(rng, 720.0f);
        Quat a, b;
        QuatFromAxisAngle(a, axis.x, axis.y, axis.z, angle);
        exact::QuatFromAxisAngle(b, axis.x, axis.y, axis.z, angle);
        return Same(&a.w, &b.w, 4);
    }, failures);
    RandomCheck("QuatFromEuler", "random angles (radians)", n, 12, [](std::mt19937_64& rng) {
        const float x = RandomAngle(rng, 7.0f), y = RandomAngle(rng, 7.0f), z = RandomAngle(rng, 7.0f);
        Quat a, b;
        QuatFromEuler(x, y, z, a);
        exact::QuatFromEuler(x, y, z, b);
        return Same(&a.w, &b.w, 4);
    }, failures);
    RandomCheck("QuatSlerp", "random unit quaternions and t", n, 13, [](std::mt19937_64& rng) {
        const Quat p = RandomUnitQuat(rng), q = RandomUnitQuat(rng);
        const float t = RandomAngle(rng, 1.5f);
        Quat a, b;
        QuatSlerp(p, q, t, a);
        exact::QuatSlerp(p, q, t, b);
        return Same(&a.w, &b.w, 4);
    }, failures);
    // The arc cosine that slerp and the axis-angle conversion share with the
    // reference is the library's own, so the rows above cannot judge it: here
    // it is held to within a unit in the last place of the truth, on
    // arguments spread over [-1, 1], crowding towards -1 and 1, around the
    // switch at 1/2, and of any exponent. The truth is atan2(sqrt((1 - x)
    // (1 + x)), x) in long double (64-bit mantissas, 11 bits beyond a
    // double's), where 1 - x and 1 + x are exact: MinGW-w64's long double
    // acos itself loses bits near 1 (up to 2.4 units of the double there).
    RandomCheck("ArcCos", "x in [-1, 1], within 1 ulp", n, 14, [](std::mt19937_64& rng) {
        const unsigned kind = (unsigned)(rng() % 4);
        const double sign = (rng() & 1) ? -1.0 : 1.0;
        double x;
        if (kind == 0) {
            x = std::uniform_real_distribution<double>(-1.0, 1.0)(rng);
        } else if (kind == 1) {
            x = sign * (1.0 - std::ldexp(std::uniform_real_distribution<double>(0.0, 1.0)(rng), -(int)(rng() % 54)));
        } else if (kind == 2) {
            x = sign * (0.5 + std::ldexp((double)(int64_t)(rng() % 4001) - 2000.0, -53));
        } else {
            x = sign * std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(rng), -(int)(rng() % 1075));
        }
        const long double wide = x;
        const long double truth = std::atan2(std::sqrt((1.0L - wide) * (1.0L + wide)), wide);
        const double nearest = (double)truth;
        const double got = ArcCos(x);
        if (nearest == 0.0) {
            return got == 0.0;
        }
        const long double unit = std::ldexp(1.0L, std::ilogb(nearest) - 52);
        return std::fabs((long double)got - truth) < unit;
    }, failures);
    // Slerp's sine is the library's own too, held to the same unit: on the
    // angles slerp mostly meets, on any argument within kSineRange, next to
    // the multiples of pi/2 (where the reduction cancels its leading bits),
    // and of any exponent below 1.
    RandomCheck("Sine", "|x| <= kSineRange, within 1 ulp", n, 15, [](std::mt19937_64& rng) {
        const unsigned kind = (unsigned)(rng() % 4);
        const double sign = (rng() & 1) ? -1.0 : 1.0;
        double x;
        if (kind == 0) {
            x = std::uniform_real_distribution<double>(-4.0, 4.0)(rng);
        } else if (kind == 1) {
            x = std::uniform_real_distribution<double>(-kSineRange, kSineRange)(rng);
        } else if (kind == 2) {
            const long double quarterTurns = (long double)(1 + rng() % 524287);
            x = sign * (double)(quarterTurns * 1.57079632679489661923132169163975144L);
            for (int step = (int)(rng() % 17) - 8; step != 0; step += step > 0 ? -1 : 1) {
                x = std::nextafter(x, step > 0 ? INFINITY : -INFINITY);
            }
        } else {
            x = sign * std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(rng), -(int)(rng() % 1075));
        }
        const long double truth = TrueSine(x);
        const double nearest = (double)truth;
        const double got = Sine(x);
        if (nearest == 0.0) {
            return got == 0.0;
        }
        const long double unit = std::ldexp(1.0L, std::ilogb(nearest) - 52);
        return std::fabs((long double)got - truth) < unit;
    }, failures);
    std::printf("%s\n", failures ? "results differ from the reference" : "every result equals the reference, bit for bit");
    return failures ? 1 : 0;
}

// Times walkdemo's math operations and GLM's nearest equivalents on the same
// inputs in one run, then prints nanoseconds per operation for both and their
// ratio. Each benchmark iteration runs one operation over a fixed batch of
// inputs; the results go to memory the optimiser must assume is read.
//
// The pairs: QuatMultiply with normalize(a * b) (walkdemo normalises the
// product), QuatToMatrix with mat4_cast, QuatSlerp with slerp,
// QuatFromAxisAngle (degrees) with angleAxis(radians(angle)), QuatInverse with
// inverse, QuatNormalize with normalize, QuatFromEuler with the quat
// constructor from Euler angles (the same product of the three turns),
// Vec3Normalize with normalize, Vec3RotateY (degrees) with
// rotateY(radians(angle)), Vec3Cross with cross. walkdemo's operations run
// in double with results rounded to floats as its exact rules say, some
// inline from the headers and some called in the static library; GLM's are
// inline float code.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/rotate_vector.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "math/quat.h"
#include "math/vec3.h"

namespace {

const int kBatch = 1024;

struct Inputs {
    std::vector<Quat> qa, qb;
    std::vector<glm::quat> ga, gb;
    std::vector<Vec3> v;
    std::vector<glm::vec3> gv;
    std::vector<Vec3> w;
    std::vector<glm::vec3> gw;
    std::vector<float> angle, t;
    std::vector<Vec3> euler;  // radians
    std::vector<glm::vec3> geuler;
};

Inputs MakeInputs()
{
    Inputs in;
    std::mt19937 rng(20240601u);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> degrees(-180.0f, 180.0f);
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    std::uniform_real_distribution<float> radians(-3.14159265f, 3.14159265f);
    auto randomQuat = [&]() {
        Quat q = {unit(rng), unit(rng), unit(rng), unit(rng)};
        QuatNormalize(q);
        return q;
    };
    for (int i = 0; i < kBatch; ++i) {
        const Quat a = randomQuat();
        const Quat b = randomQuat();
        in.qa.push_back(a);
        in.qb.push_back(b);
        in.ga.push_back(glm::quat(a.w, a.x, a.y, a.z));
        in.gb.push_back(glm::quat(b.w, b.x, b.y, b.z));
        const Vec3 v = {unit(rng) * 10.0f, unit(rng) * 10.0f, unit(rng) * 10.0f};
        in.v.push_back(v);
        in.gv.push_back(glm::vec3(v.x, v.y, v.z));
        const Vec3 w = {unit(rng) * 10.0f, unit(rng) * 10.0f, unit(rng) * 10.0f};
        in.w.push_back(w);
        in.gw.push_back(glm::vec3(w.x, w.y, w.z));
        in.angle.push_back(degrees(rng));
        in.t.push_back(fraction(rng));
        const Vec3 e = {radians(rng), radians(rng), radians(rng)};
        in.euler.push_back(e);
        in.geuler.push_back(glm::vec3(e.x, e.y, e.z));
    }
    return in;
}

const Inputs& TheInputs()
{
    static const Inputs in = MakeInputs();
    return in;
}

// The copies before an in-place operation go field by field: GCC's loop
// vectoriser gives up on a loop that copies a whole record from memory to
// memory, which would hold back walkdemo's in-place operations against
// GLM's value-returning ones for a reason that is not theirs.
void CopyFields(Quat& dst, const Quat& src)
{
    dst.w = src.w;
    dst.x = src.x;
    dst.y = src.y;
    dst.z = src.z;
}

void CopyFields(Vec3& dst, const Vec3& src)
{
    dst.x = src.x;
    dst.y = src.y;
    dst.z = src.z;
}

// Runs body(i) for every input of the batch once per benchmark iteration.
template <typename Out, typename Body>
void RunBatch(benchmark::State& state, std::vector<Out>& out, Body body)
{
    benchmark::DoNotOptimize(out.data());
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            body(i);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void WdQuatMultiply(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Quat> out(kBatch);
    RunBatch(state, out, [&](int i) { QuatMultiply(in.qa[i], in.qb[i], out[i]); });
}

void GlmQuatMultiply(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::normalize(in.ga[i] * in.gb[i]); });
}

void WdQuatToMatrix(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Matrix4> out(kBatch);
    RunBatch(state, out, [&](int i) { QuatToMatrix(in.qa[i], out[i]); });
}

void GlmQuatToMatrix(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::mat4> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::mat4_cast(in.ga[i]); });
}

void WdQuatSlerp(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Quat> out(kBatch);
    RunBatch(state, out, [&](int i) { QuatSlerp(in.qa[i], in.qb[i], in.t[i], out[i]); });
}

void GlmQuatSlerp(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::slerp(in.ga[i], in.gb[i], in.t[i]); });
}

void WdQuatFromAxisAngle(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Quat> out(kBatch);
    RunBatch(state, out, [&](int i) {
        const Quat& a = in.qa[i];
        QuatFromAxisAngle(out[i], a.x, a.y, a.z, in.angle[i]);
    });
}

void GlmQuatFromAxisAngle(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) {
        const glm::quat& a = in.ga[i];
        out[i] = glm::angleAxis(glm::radians(in.angle[i]), glm::vec3(a.x, a.y, a.z));
    });
}

void WdVec3Normalize(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Vec3> out(kBatch);
    RunBatch(state, out, [&](int i) { Vec3Normalize(out[i], in.v[i]); });
}

void GlmVec3Normalize(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::vec3> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::normalize(in.gv[i]); });
}

void WdVec3RotateY(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Vec3> out(kBatch);
    RunBatch(state, out, [&](int i) {
        CopyFields(out[i], in.v[i]);
        Vec3RotateY(out[i], in.angle[i]);
    });
}

void GlmVec3RotateY(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::vec3> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::rotateY(in.gv[i], glm::radians(in.angle[i])); });
}

void WdQuatInverse(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Quat> out(kBatch);
    RunBatch(state, out, [&](int i) {
        CopyFields(out[i], in.qa[i]);
        QuatInverse(out[i]);
    });
}

void GlmQuatInverse(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::inverse(in.ga[i]); });
}

void WdQuatNormalize(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Quat> out(kBatch);
    RunBatch(state, out, [&](int i) {
        const Quat& a = in.qa[i];
        const Quat& b = in.qb[i];
        out[i] = Quat{a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z};
        QuatNormalize(out[i]);
    });
}

void GlmQuatNormalize(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::normalize(in.ga[i] + in.gb[i]); });
}

void WdQuatFromEuler(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Quat> out(kBatch);
    RunBatch(state, out, [&](int i) {
        const Vec3& e = in.euler[i];
        QuatFromEuler(e.x, e.y, e.z, out[i]);
    });
}

void GlmQuatFromEuler(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::quat(in.geuler[i]); });
}

void WdVec3Cross(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<Vec3> out(kBatch);
    RunBatch(state, out, [&](int i) { Vec3Cross(out[i], in.v[i], in.w[i]); });
}

void GlmVec3Cross(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::vec3> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = glm::cross(in.gv[i], in.gw[i]); });
}

// --- the same work in GLM: double arithmetic, float storage ------------------

glm::dquat Wide(const glm::quat& q)
{
    return glm::dquat(q.w, q.x, q.y, q.z);
}

glm::dvec3 Wide(const glm::vec3& v)
{
    return glm::dvec3(v.x, v.y, v.z);
}

glm::quat Narrow(const glm::dquat& q)
{
    return glm::quat((float)q.w, (float)q.x, (float)q.y, (float)q.z);
}

glm::vec3 Narrow(const glm::dvec3& v)
{
    return glm::vec3((float)v.x, (float)v.y, (float)v.z);
}

// The product is rounded to floats before it is normalised, as the rules do.
void SameQuatMultiply(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) {
        const glm::quat product = Narrow(Wide(in.ga[i]) * Wide(in.gb[i]));
        out[i] = Narrow(glm::normalize(Wide(product)));
    });
}

// mat4_cast's terms in double; the six squares and cross products of the
// vector part are held as floats, as the rules hold them.
void SameQuatToMatrix(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::mat4> out(kBatch);
    RunBatch(state, out, [&](int i) {
        const glm::dquat q = Wide(in.ga[i]);
        const double qxx = (float)(q.x * q.x), qyy = (float)(q.y * q.y), qzz = (float)(q.z * q.z);
        const double qxz = (float)(q.x * q.z), qxy = (float)(q.x * q.y), qyz = (float)(q.y * q.z);
        const double qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
        glm::dmat4 m(1.0);
        m[0][0] = 1.0 - 2.0 * (qyy + qzz);
        m[0][1] = 2.0 * (qxy + qwz);
        m[0][2] = 2.0 * (qxz - qwy);
        m[1][0] = 2.0 * (qxy - qwz);
        m[1][1] = 1.0 - 2.0 * (qxx + qzz);
        m[1][2] = 2.0 * (qyz + qwx);
        m[2][0] = 2.0 * (qxz + qwy);
        m[2][1] = 2.0 * (qyz - qwx);
        m[2][2] = 1.0 - 2.0 * (qxx + qyy);
        out[i] = glm::mat4(m);
    });
}

void SameQuatSlerp(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) {
        out[i] = Narrow(glm::slerp(Wide(in.ga[i]), Wide(in.gb[i]), (double)in.t[i]));
    });
}

void SameQuatFromAxisAngle(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) {
        const glm::quat& a = in.ga[i];
        out[i] = Narrow(glm::angleAxis(glm::radians((double)in.angle[i]), glm::dvec3(a.x, a.y, a.z)));
    });
}

void SameVec3Normalize(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::vec3> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = Narrow(glm::normalize(Wide(in.gv[i]))); });
}

void SameVec3RotateY(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::vec3> out(kBatch);
    RunBatch(state, out, [&](int i) {
        out[i] = Narrow(glm::rotateY(Wide(in.gv[i]), glm::radians((double)in.angle[i])));
    });
}

void SameQuatInverse(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = Narrow(glm::inverse(Wide(in.ga[i]))); });
}

// The sum is rounded to floats before it is normalised, as walkdemo's side
// forms it.
void SameQuatNormalize(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = Narrow(glm::normalize(Wide(in.ga[i] + in.gb[i]))); });
}

void SameQuatFromEuler(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::quat> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = Narrow(glm::dquat(Wide(in.geuler[i]))); });
}

void SameVec3Cross(benchmark::State& state)
{
    const Inputs& in = TheInputs();
    std::vector<glm::vec3> out(kBatch);
    RunBatch(state, out, [&](int i) { out[i] = Narrow(glm::cross(Wide(in.gv[i]), Wide(in.gw[i]))); });
}

struct Pair {
    const char* name;
    void (*walkdemo)(benchmark::State&);
    void (*glm)(benchmark::State&);
    void (*same)(benchmark::State&);
};

const Pair kPairs[] = {
    {"QuatMultiply", WdQuatMultiply, GlmQuatMultiply, SameQuatMultiply},
    {"QuatToMatrix", WdQuatToMatrix, GlmQuatToMatrix, SameQuatToMatrix},
    {"QuatSlerp", WdQuatSlerp, GlmQuatSlerp, SameQuatSlerp},
    {"QuatFromAxisAngle", WdQuatFromAxisAngle, GlmQuatFromAxisAngle, SameQuatFromAxisAngle},
    {"Vec3Normalize", WdVec3Normalize, GlmVec3Normalize, SameVec3Normalize},
    {"Vec3RotateY", WdVec3RotateY, GlmVec3RotateY, SameVec3RotateY},
    {"QuatInverse", WdQuatInverse, GlmQuatInverse, SameQuatInverse},
    {"QuatNormalize", WdQuatNormalize, GlmQuatNormalize, SameQuatNormalize},
    {"QuatFromEuler", WdQuatFromEuler, GlmQuatFromEuler, SameQuatFromEuler},
    {"Vec3Cross", WdVec3Cross, GlmVec3Cross, SameVec3Cross},
};

// The console output as usual, and each repetition's time per operation kept
// for the side-by-side summary, which takes their median: the elapsed time,
// and the processor time of the thread, which on a shared machine leaves out
// the time other programs held the core.
class PairReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> nsPerOp;
    std::map<std::string, std::vector<double>> cpuNsPerOp;

    // Colour only on a terminal, so a piped or logged run stays plain text.
    PairReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) {
                continue;
            }
            const double perNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit) / kBatch;
            nsPerOp[run.run_name.function_name].push_back(run.GetAdjustedRealTime() * perNs);
            cpuNsPerOp[run.run_name.function_name].push_back(run.GetAdjustedCPUTime() * perNs);
        }
    }
};

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

void PrintSummary(const PairReporter& reporter)
{
    std::printf("\n%-20s %14s %14s %10s %14s %10s %10s %10s %10s\n", "operation", "walkdemo ns/op", "glm ns/op",
                "ratio", "same ns/op", "same ratio", "wd cpu ns", "glm cpu ns", "cpu ratio");
    for (const Pair& p : kPairs) {
        const std::string wdName = std::string(p.name) + "/walkdemo";
        const std::string glName = std::string(p.name) + "/glm";
        const std::string sameName = std::string(p.name) + "/same";
        const auto wd = reporter.nsPerOp.find(wdName);
        const auto gl = reporter.nsPerOp.find(glName);
        const auto same = reporter.nsPerOp.find(sameName);
        if (wd == reporter.nsPerOp.end() || gl == reporter.nsPerOp.end() || same == reporter.nsPerOp.end()) {
            continue;
        }
        const double w = MedianOf(wd->second);
        const double g = MedianOf(gl->second);
        const double sw = MedianOf(same->second);
        const double wc = MedianOf(reporter.cpuNsPerOp.at(wdName));
        const double gc = MedianOf(reporter.cpuNsPerOp.at(glName));
        std::printf("%-20s %14.2f %14.2f %10.2f %14.2f %10.2f %10.2f %10.2f %10.2f\n", p.name, w, g, w / g, sw,
                    w / sw, wc, gc, wc / gc);
    }
    std::printf("ratio = walkdemo time / glm time (above 1: walkdemo is slower); same ratio = walkdemo time / the\n"
                "same work in glm's double types, rounded to float as the rules store it; elapsed time, and\n"
                "processor time for the cpu columns; medians of the repetitions\n");
}

}

int main(int argc, char** argv)
{
    for (const Pair& p : kPairs) {
        benchmark::RegisterBenchmark((std::string(p.name) + "/walkdemo").c_str(), p.walkdemo);
        benchmark::RegisterBenchmark((std::string(p.name) + "/glm").c_str(), p.glm);
        benchmark::RegisterBenchmark((std::string(p.name) + "/same").c_str(), p.same);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter);
    return 0;
}

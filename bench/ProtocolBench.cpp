// Building and decoding program dumps: what a bank file load or a whole-bank read costs.
#include "ProgramData.h"
#include "SysexMessages.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr std::size_t kBankBytes = kProgramsPerBank * kProgramDumpSize;   // 37,248

std::vector<part_t> makePrograms()
{
    // The fixed seed gives every benchmark and every run the same 128 programs, so results can be
    // compared.
    std::mt19937 rng (7);
    std::uniform_int_distribution<int> byte (0, 255);
    std::vector<part_t> programs (kProgramsPerBank);
    for (auto& program : programs)
    {
        for (auto& b : program)
            b = (std::uint8_t) byte (rng);
        // Each random program goes through sanitiseProgram, the same step decodeBank applies after
        // decoding.
        sanitiseProgram (program);
    }
    return programs;
}

std::vector<std::uint8_t> makeBank (std::uint8_t format)
{
    const auto programs = makePrograms();
    std::vector<std::uint8_t> bank (kBankBytes);
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        auto record = buildProgramDump (0x7F, 0, (std::uint8_t) n, programs[n]);
        // The format byte is written over the built record, so every record in the bank carries
        // the format being measured while its program bytes stay the same.
        record[kFormatOffset] = format;
        // Records sit back to back, each at n * kProgramDumpSize; record 2, for example, starts at
        // 2 * kProgramDumpSize.
        std::copy (record.begin(), record.end(), bank.begin() + (long) (n * kProgramDumpSize));
    }
    return bank;
}

/** What the bank-file reader does with each record. */
void decodeBank (const std::vector<std::uint8_t>& bank, std::vector<part_t>& programs)
{
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
    {
        const auto* record = bank.data() + n * kProgramDumpSize;
        auto& program = programs[n];
        // A record that unpackProgramDump rejects gets no upgrade or sanitising, and its slot is
        // left as the unpack left it.
        if (unpackProgramDump (record, program, kProgramDumpSize))
        {
            // Conversion from the device format comes before sanitising, so sanitising sees the
            // program in its converted form.
            programFromDeviceFormat (program);
            sanitiseProgram (program);
        }
    }
}

void BM_BuildProgramDump (benchmark::State& state)
{
    const auto programs = makePrograms();
    for (auto _ : state)
        benchmark::DoNotOptimize (buildProgramDump (0, 1, 2, programs[3]));
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) kProgramDumpSize);
}
BENCHMARK (BM_BuildProgramDump);

void BM_CreateProgramDumpMessage (benchmark::State& state)
{
    const auto programs = makePrograms();
    for (auto _ : state)
        benchmark::DoNotOptimize (createProgramDump (0, 1, 2, programs[3]));
}
BENCHMARK (BM_CreateProgramDumpMessage);

void BM_DecodeProgramDump (benchmark::State& state)
{
    // One record is built outside the loop and decoded again each iteration into the same program.
    const auto record = buildProgramDump (0, 1, 2, makePrograms()[3]);
    part_t program {};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (unpackProgramDump (record.data(), program, record.size()));
        programFromDeviceFormat (program);
        sanitiseProgram (program);
        // ClobberMemory makes the writes to program count as used, so the decode work is not
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) kProgramDumpSize);
}
BENCHMARK (BM_DecodeProgramDump);

void BM_BuildBank (benchmark::State& state)
{
    const auto programs = makePrograms();
    // The bank buffer is allocated once outside the loop, so the timing covers only building the
    // records and copying them.
    std::vector<std::uint8_t> bank (kBankBytes);
    for (auto _ : state)
    {
        for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        {
            const auto record = buildProgramDump (0x7F, 0, (std::uint8_t) n, programs[n]);
            std::copy (record.begin(), record.end(), bank.begin() + (long) (n * kProgramDumpSize));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) kBankBytes);
}
BENCHMARK (BM_BuildBank)->Unit (benchmark::kMicrosecond);

/** A whole bank in the current format, and in the oldest one with every upgrade step. */
void BM_DecodeBank (benchmark::State& state)
{
    // range(0) is the format byte stamped into every record; the two runs below pass 7 and 1.
    const auto bank = makeBank ((std::uint8_t) state.range (0));
    std::vector<part_t> programs (kProgramsPerBank);
    for (auto _ : state)
    {
        decodeBank (bank, programs);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) kBankBytes);
}
BENCHMARK (BM_DecodeBank)->Arg (7)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace

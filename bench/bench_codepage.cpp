// The device's code page: a value to text and back (what the fill and the Save pass do per
// row), and a whole configuration reply decoded for the log pane in the blocks a line brings.
#include "params/CodePage.h"
#include "tools/sim/SimConsole.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 32 bytes of GBK, a level text as long as the device takes.
const std::string kGbkText = "\xCB\xAE\xCE\xBB\xB8\xDF\xB1\xA8\xBE\xAF\xA3\xAC\xC7\xEB\xBC\xEC\xB2\xE9\xB1\xC3"
                             "\xD5\xBE\xA3\xA8\x31\x23\xB1\xC3\xA3\xA9\xA1\xA3";

void AsciiValueToText(benchmark::State& state)
{
    const CCodePage gbk("GBK");
    const std::string value = "192.168.1.100";
    for (auto _ : state) benchmark::DoNotOptimize(gbk.ToPerson(value));
}
BENCHMARK(AsciiValueToText);

void GbkValueToText(benchmark::State& state)
{
    const CCodePage gbk("GBK");
    for (auto _ : state) benchmark::DoNotOptimize(gbk.ToPerson(kGbkText));
}
BENCHMARK(GbkValueToText)->Unit(benchmark::kMicrosecond);

void TextToGbkValue(benchmark::State& state)
{
    const CCodePage gbk("GBK");
    const std::string text = gbk.ToPerson(kGbkText);
    for (auto _ : state) benchmark::DoNotOptimize(gbk.ToDevice(text));
}
BENCHMARK(TextToGbkValue)->Unit(benchmark::kMicrosecond);

// The simulated device's reply with every text parameter in Chinese, in blocks of 64 bytes.
void ReplyForTheLog(benchmark::State& state)
{
    SimOptions options;
    for (const char* name : {"DIO1 high level information", "DIO1 low level information", "DIO2 high level information",
                             "DIO2 low level information", "RegisterInfo", "HeartbeatPacket"})
        options.initialValues.emplace_back(name, kGbkText);
    const std::string reply = CSimConsole(options, CSimConsole::Clock::now()).ShowReply();
    for (auto _ : state) {
        CDeviceTextStream stream;
        std::size_t shown = 0;
        for (std::size_t at = 0; at < reply.size(); at += 64) shown += stream.Feed(reply.substr(at, 64)).size();
        benchmark::DoNotOptimize(shown);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(ReplyForTheLog)->Unit(benchmark::kMicrosecond);

// A device at the wrong baud rate: random bytes in the reader's largest blocks.
void NoiseForTheLog(benchmark::State& state)
{
    std::string noise(4095, '\0');
    unsigned seed = 1;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    for (auto _ : state) {
        CDeviceTextStream stream;
        benchmark::DoNotOptimize(stream.Feed(noise));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * noise.size()));
}
BENCHMARK(NoiseForTheLog)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

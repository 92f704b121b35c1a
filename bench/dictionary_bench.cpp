// Loading the message dictionary against its anchor: pugixml parsing the
// same file and filling the same map with the texts as they stand.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "bench/bench_ratio.h"
#include "foundation/xmlx.h"

namespace {

// 3,000 entries of dictionary-like text, one in ten with a non-ASCII
// character, written once per run.
const std::string& DictionaryFile() {
    static const std::string path = [] {
        std::string p = "/tmp/qv_bench_dictionary_" + std::to_string(::getpid()) + ".xml";
        std::ofstream out(p, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dictionary>\n";
        for (int i = 0; i < 3000; ++i) {
            out << "  <text label=\"Message" << i << "\">Error: the thing number " << i
                << " could not be done because the other thing was not there; try again"
                << (i % 10 == 0 ? " \xE2\x80\x94 caf\xC3\xA9" : "") << ".</text>\n";
        }
        out << "</dictionary>\n";
        std::atexit([] {
            std::remove(("/tmp/qv_bench_dictionary_" + std::to_string(::getpid()) + ".xml").c_str());
        });
        return p;
    }();
    return path;
}

void Load(const std::string& path) {
    std::map<std::string, std::string> map;
    benchmark::DoNotOptimize(xmlx::LoadXmlMap(path, "//text", "label", map));
}

void ParseAnchor(const std::string& path) {
    std::map<std::string, std::string> map;
    pugi::xml_document doc;
    doc.load_file(path.c_str());
    for (const pugi::xpath_node& n : doc.select_nodes("//text"))
        map[n.node().attribute("label").value()] = n.node().child_value();
    benchmark::DoNotOptimize(map.size());
}

void BM_DictionaryLoad(benchmark::State& state) {
    const std::string& path = DictionaryFile();
    for (auto _ : state) Load(path);
}
BENCHMARK(BM_DictionaryLoad);

void BM_DictionaryParseAnchor(benchmark::State& state) {
    const std::string& path = DictionaryFile();
    for (auto _ : state) ParseAnchor(path);
}
BENCHMARK(BM_DictionaryParseAnchor);
QV_BENCH_RATIO(BM_DictionaryLoad, BM_DictionaryParseAnchor);

// The two in pairs: the counter "ratio" is the load's time over the anchor's.
void BM_DictionaryLoadPaired(benchmark::State& state) {
    const std::string& path = DictionaryFile();
    qvbench::PairedRatio(state, [&] { Load(path); }, [&] { ParseAnchor(path); });
}
BENCHMARK(BM_DictionaryLoadPaired);

} // namespace

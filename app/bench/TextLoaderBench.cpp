// Reading the shared data: the game's text format against nlohmann::ordered_json on the same tree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/TextLoader.h"

namespace kx {
namespace {

// Reads the whole file in binary, so line endings arrive as stored and RenamedBlocks has to deal
// with a "\r". A file that can't be opened gives an empty string, not an error; BenchText then
// reaches its size from generated sections alone.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(KORVEX_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The set blocks of text (Name_Begin ... Name_End), each renamed Name + suffix so a repeat adds a
// section instead of replacing the first one.
std::string RenamedBlocks(const std::string& text, const std::string& suffix) {
    // A line-by-line state machine: an empty name means outside a block, otherwise name is the
    // open block. With suffix "2", "Weapons_Begin" becomes "Weapons2_Begin" and its end line
    // "Weapons2_End", while the lines between are copied as they are.
    std::string out;
    std::istringstream lines(text);
    std::string line, name;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (name.empty()) {
            std::size_t begin = line.find("_Begin");
            // Outside a block everything but an opening line is dropped, and a commented-out
            // "_Begin" opens nothing.
            if (begin == std::string::npos || line.starts_with("//")) continue;
            name = line.substr(0, begin);
            out += name + suffix + "_Begin\n";
        } else if (line.starts_with(name + "_End")) {
            // Only the open block's own name closes it; another name's "_End" line would be copied
            // as content. Clearing name goes back to looking for the next opening line.
            out += name + suffix + "_End\n";
            name.clear();
        } else {
            out += line + "\n";
        }
    }
    return out;
}

// Sections shaped like the shared data's big ones: records of 10 to 30 keys mixing integers,
// floats, names, lists and nested dictionaries, with a comment now and then.
class SectionGenerator {
public:
    std::string Section(const std::string& name, int records) {
        std::string out = "// --- " + name + " ---\n" + name + "_Begin\n";
        for (int r = 0; r < records; ++r) {
            // A comment precedes records 0, 4, 8 and so on: 15 comments in a section of 60
            // records.
            if (r % 4 == 0) out += "// " + Word() + " " + Word() + " " + Word() + "\n";
            // The record number keeps names unique within the section, since Word draws from a
            // short list and repeats itself.
            out += Word() + std::to_string(r) + " " + Record(Pick(10, 30)) + "\n";
        }
        return out + name + "_End\n\n";
    }

private:
    // Both ends are included, so Pick(0, 4) has five outcomes. Each call advances rng_, so adding
    // or removing a call changes all the text generated after it.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::string Word() {
        static const char* words[] = {"prefab",   "damage", "Weapons",   "rate",    "ammo",   "speed",
                                      "Effects",  "Smoke",  "Explosion", "AK47",    "Tank",   "Heli",
                                      "mission",  "target", "spawner",   "soldier", "Pistol", "Rocket",
                                      "accuracy", "range",  "sound"};
        // Pick includes its upper end, hence the last index and not the size.
        return words[Pick(0, int(std::size(words)) - 1)];
    }

    std::string Float() {
        char buffer[32];
        // Thousandths from 0 to 200000 give values from 0 to 200, printed with one to three
        // decimals: 12345 with one decimal is "12.3". There is at least one decimal, so a whole
        // value still has its point.
        std::snprintf(buffer, sizeof buffer, "%.*f", Pick(1, 3), Pick(0, 200000) / 1000.0);
        return buffer;
    }

    std::string Base() {
        // Five equally likely cases, two of them floats: about 40% floats and 20% each of
        // integers, booleans and path-like names. The two booleans differ in capitals on purpose
        // of variety in the input: "true" and "False".
        switch (Pick(0, 4)) {
            case 0:
                return std::to_string(Pick(-100, 5000));
            case 1:
            case 2:
                return Float();
            case 3:
                return Pick(0, 1) ? "true" : "False";
            default:
                return Word() + "/" + Word() + "_Prefab";
        }
    }

    // Builds one dictionary in the game's format, such as "[#damage0: 12.5, #rate1: true]". The
    // index after each word keeps the keys of a record distinct.
    std::string Record(int keys) {
        std::string out = "[";
        for (int k = 0; k < keys; ++k) {
            out += k ? ", #" : "#";
            out += Word() + std::to_string(k) + ": ";
            // Of ten kinds, 0 is a list of three floats, 1 a list of two words and 2 a nested
            // dictionary; the other seven are plain values from Base.
            int kind = Pick(0, 9);
            if (kind == 0) {
                out.append("[")
                    .append(Float())
                    .append(", ")
                    .append(Float())
                    .append(", ")
                    .append(Float())
                    .append("]");
            } else if (kind == 1) {
                out.append("[").append(Word()).append(", ").append(Word()).append("]");
            } else if (kind == 2) {
                out.append("[#min: ").append(Float()).append(", #max: ").append(Float());
                // The first bracket closes the curve list, the second the nested dictionary opened
                // before #min.
                out.append(", #curve: [").append(Word()).append(", ").append(Word()).append("]]");
            } else {
                out += Base();
            }
        }
        return out + "]";
    }

    // A fixed seed gives the same text on each run of one build, so timings can be compared.
    // Another standard library may turn the same engine output into other picks, as
    // uniform_int_distribution is not specified to the number.
    std::mt19937 rng_{20261223};
};

// At least 200 KB: the real shared data, its blocks repeated under new names, then generated
// sections of weapons, vehicles and missions.
const std::string& BenchText() {
    // Built once, on the first call, and shared by the parse benchmark and BenchJson; both
    // benchmarks fetch their text before their loops, so building it is not timed.
    static const std::string text = [] {
        std::string shared = ReadSource("data/SharedData.txt");
        std::string out = shared;
        // Nineteen renamed copies, with suffixes 2 to 20, follow the original text.
        for (int n = 2; n <= 20; ++n) out += RenamedBlocks(shared, std::to_string(n));
        SectionGenerator generator;
        const char* kinds[] = {"Weapons", "Vehicles", "Missions"};
        // The size is checked before each section, so the last one may run past 225280 bytes, and
        // none is added if the copies already reach that. Names go round the three kinds: n = 0
        // gives "Weapons", n = 3 "Weapons2", n = 7 "Vehicles3".
        for (int n = 0; out.size() < 220 * 1024; ++n)
            out +=
                generator.Section(std::string(kinds[n % 3]) + (n >= 3 ? std::to_string(n / 3 + 1) : ""), 60);
        return out;
    }();
    return text;
}

// Converts depth first, calling itself for list elements and dictionary values; ordered_json keeps
// the keys in the order they are inserted.
nlohmann::ordered_json ToJson(const DicEntry& e) {
    switch (e.type()) {
        case DicEntry::EntryType::BOOL:
            return e.b();
        case DicEntry::EntryType::INT:
            return e.i();
        case DicEntry::EntryType::FLOAT:
            return e.f();
        case DicEntry::EntryType::STRING:
            return e.s();
        case DicEntry::EntryType::LIST: {
            auto array = nlohmann::ordered_json::array();
            for (const DicEntry& element : e.l()) array.push_back(ToJson(element));
            return array;
        }
        case DicEntry::EntryType::DICT: {
            auto object = nlohmann::ordered_json::object();
            for (const auto& [key, value] : e.d()) object[key] = ToJson(value);
            return object;
        }
    }
    // A type outside the cases above becomes a JSON null.
    return {};
}

// The JSON side gets its input from the tree that TextLoader makes of BenchText, so both parsers
// build the same data. dump() without arguments writes it compactly, and the comments of the
// source text are gone.
const std::string& BenchJson() {
    static const std::string json = [] {
        Dictionary tree;
        TextLoader::LoadText(BenchText(), tree);
        auto object = nlohmann::ordered_json::object();
        for (const auto& [key, value] : tree) object[key] = ToJson(value);
        return object.dump();
    }();
    return json;
}

void BM_TextLoaderParse(benchmark::State& state) {
    const std::string& text = BenchText();
    for (auto _ : state) {
        // A fresh tree for each pass, so no pass loads over the last one's keys; freeing it falls
        // inside the timed loop too.
        Dictionary tree;
        TextLoader::LoadText(text, tree);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_TextLoaderParse)->Unit(benchmark::kMillisecond);

void BM_JsonParseSameTree(benchmark::State& state) {
    const std::string& json = BenchJson();
    for (auto _ : state) {
        auto tree = nlohmann::ordered_json::parse(json);
        benchmark::DoNotOptimize(tree);
    }
    // Counted on the JSON text, whose length differs from the game text's. The time per iteration
    // compares the two parsers on the same tree; the bytes per second do not.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
    state.counters["bytes"] = double(json.size());
}
BENCHMARK(BM_JsonParseSameTree)->Unit(benchmark::kMillisecond);

// One section of 4000 small records: where a lookup per insert would cost a scan of the section.
void BM_TextLoaderBigSection(benchmark::State& state) {
    // Records run from "Spawner0 [#Data: 0]" to "Spawner3999 [#Data: 3999]", all with different
    // names, so the section keeps growing. Being static, the text is built once even if the
    // benchmark function is called again.
    static const std::string text = [] {
        std::string out = "Spawners_Begin\n";
        for (int n = 0; n < 4000; ++n)
            out += "Spawner" + std::to_string(n) + " [#Data: " + std::to_string(n) + "]\n";
        return out + "Spawners_End\n";
    }();
    for (auto _ : state) {
        Dictionary tree;
        TextLoader::LoadText(text, tree);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TextLoaderBigSection)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kx

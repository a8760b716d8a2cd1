// A layer includes the headers of its own folder and of the layers its
// library links, nothing else, and no layer uses one that uses it. The
// layers and their links are the build's own (layers.txt, written by
// cmake/layers.cmake), so the rule is the link graph; the compiler refuses
// an include of a layer not linked at all, this also one reached only
// through another layer, and one in a header no source compiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pt {
namespace {

namespace fs = std::filesystem;

// A layer's folder (a program's is its main.cpp) and the folders it uses.
using Layers = std::map<std::string, std::set<std::string>>;

Layers ReadLayers(const fs::path& file) {
  Layers layers;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string folder, used;
    if (!(words >> folder)) continue;
    std::set<std::string>& uses = layers[folder];
    while (words >> used) uses.insert(used);
  }
  return layers;
}

// The file a line includes in quotes ("toolkit/text/cp437.h"), if it is
// an include.
std::optional<std::string> QuotedInclude(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  if (line.compare(at, 7, "include") != 0) return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"') return std::nullopt;
  const std::size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(at + 1, end - at - 1);
}

std::string FolderOf(const std::string& include) {
  const std::size_t slash = include.rfind('/');
  return slash == std::string::npos ? std::string() : include.substr(0, slash);
}

// The sources of a layer: its folder's, or a program's main.cpp alone.
std::vector<fs::path> SourcesOf(const std::string& layer) {
  const fs::path path = fs::path(PT_SOURCE_DIR) / layer;
  if (path.extension() == ".cpp") return {path};
  std::vector<fs::path> sources;
  for (const auto& entry : fs::directory_iterator(path)) {
    const std::string ext = entry.path().extension().string();
    if (entry.path().filename() == "main.cpp" || (ext != ".cpp" && ext != ".h")) continue;
    sources.push_back(entry.path());
  }
  return sources;
}

struct Crossing {
  std::string source;
  std::string include;
  bool operator==(const Crossing&) const = default;
};

void PrintTo(const Crossing& crossing, std::ostream* out) {
  *out << crossing.source << " includes \"" << crossing.include << '"';
}

TEST(IncludeRule, AnIncludeIsFoundWhereverTheLineSpellsIt) {
  const struct {
    const char* line;
    std::optional<std::string> include;
  } cases[] = {
      {"#include \"toolkit/text/cp437.h\"", "toolkit/text/cp437.h"},
      {"  #  include \"sheet/core/league.h\"  // why", "sheet/core/league.h"},
      {"#include <vector>", std::nullopt},
      {"// #include \"toolkit/console/console.h\"", std::nullopt},
      {"#define INCLUDE \"x/y.h\"", std::nullopt},
      {"#include \"unfinished", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(QuotedInclude(c.line), c.include);
  }
}

TEST(IncludeRule, EveryIncludeIsOfTheOwnFolderOrALinkedLayer) {
  const Layers layers = ReadLayers(PT_LAYERS_FILE);
  // The build wrote the layers; without them the rule would hold vacuously.
  ASSERT_TRUE(layers.count("toolkit/text")) << PT_LAYERS_FILE;
  ASSERT_TRUE(layers.count("sheet/main.cpp")) << PT_LAYERS_FILE;
  std::vector<Crossing> crossings;
  int includes = 0;
  for (const auto& [layer, uses] : layers) {
    for (const fs::path& source : SourcesOf(layer)) {
      std::ifstream in(source);
      std::string line;
      while (std::getline(in, line)) {
        const std::optional<std::string> include = QuotedInclude(line);
        if (!include) continue;
        ++includes;
        const std::string folder = FolderOf(*include);
        if (folder != layer && !uses.count(folder)) {
          crossings.push_back({fs::relative(source, PT_SOURCE_DIR).string(), *include});
        }
      }
    }
  }
  EXPECT_GT(includes, 0);
  EXPECT_EQ(crossings, std::vector<Crossing>{});
}

// Lines of a folder's CMakeLists.txt that make a library or program past
// pt_add_library and pt_add_program, or open the whole tree to a target:
// its sources would escape the rule.
std::vector<std::string> BuildsPastTheRule(const fs::path& cmake_lists) {
  std::vector<std::string> found;
  std::ifstream in(cmake_lists);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] == '#') continue;
    const std::string code = line.substr(at);
    if (code.starts_with("add_library(") || code.starts_with("add_executable(") ||
        (code.find("include_directories(") != std::string::npos &&
         code.find("${PROJECT_SOURCE_DIR}") != std::string::npos)) {
      found.push_back(code);
    }
  }
  return found;
}

TEST(IncludeRule, EveryLibraryAndProgramIsMadeWithAnIncludeRootOfItsOwn) {
  int folders = 0;
  for (const char* top : {"toolkit", "sheet", "launcher"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(PT_SOURCE_DIR) / top)) {
      if (entry.path().filename() != "CMakeLists.txt") continue;
      ++folders;
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(BuildsPastTheRule(entry.path()), std::vector<std::string>{});
    }
  }
  EXPECT_GT(folders, 0);
}

// A walk down the uses from each layer never comes back to it.
bool ReachesItself(const Layers& layers, const std::string& from, const std::string& at,
                   std::set<std::string>& seen) {
  const auto found = layers.find(at);
  if (found == layers.end()) return false;
  for (const std::string& used : found->second) {
    if (used == from) return true;
    if (seen.insert(used).second && ReachesItself(layers, from, used, seen)) return true;
  }
  return false;
}

bool HasCycle(const Layers& layers) {
  for (const auto& entry : layers) {
    std::set<std::string> seen;
    if (ReachesItself(layers, entry.first, entry.first, seen)) return true;
  }
  return false;
}

TEST(IncludeRule, ACycleIsFoundHoweverLong) {
  const struct {
    Layers layers;
    bool cycle;
  } cases[] = {
      {{{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}, false},
      {{{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}, false},
      {{{"a", {"b"}}, {"b", {"a"}}}, true},
      {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(HasCycle(c.layers), c.cycle);
}

TEST(IncludeRule, NoLayerUsesALayerThatUsesIt) {
  const Layers layers = ReadLayers(PT_LAYERS_FILE);
  ASSERT_FALSE(layers.empty()) << PT_LAYERS_FILE;
  for (const auto& [layer, uses] : layers) {
    SCOPED_TRACE(layer);
    std::set<std::string> seen;
    EXPECT_FALSE(ReachesItself(layers, layer, layer, seen));
  }
}

}  // namespace
}  // namespace pt

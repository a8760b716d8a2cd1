// A long PDF made of parts of three pages joined into one, read back by
// poppler's tools (and qpdf's check where it is installed) against the same
// lines made as one cairo document.
#include "toolkit/pdf/pdf_join.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "reliability/heap_peak.h"
#include "sheet/core/core_fixture.h"
#include "tests/support/poppler_tools.h"
#include "toolkit/pdf/pdf_writer.h"

namespace pt::pdf {
namespace {

using sheet::testing::TempDir;

constexpr int kSmallPart = 3;
constexpr int kOnePart = 1000;  // more pages than any document here

// A page of its own with one line.
void AddPage(std::vector<TextLine>& lines, const std::string& label) {
  lines.push_back({label, true});
}

// Two sheets of 40 lines, the second marked to share the page: set smaller
// on one page.
void AddMatchOnOnePage(std::vector<TextLine>& lines, const std::string& label) {
  for (int sheet = 0; sheet < 2; ++sheet) {
    lines.push_back({label + " SHEET " + std::to_string(sheet), true, LineRole::Body, sheet == 1});
    for (int row = 0; row < 39; ++row)
      lines.push_back({label + " ROW " + std::to_string(sheet) + "." + std::to_string(row)});
  }
}

// A section of a hundred rows under its heads: it goes on over the next
// page, the heads set again at its top.
void AddLongSection(std::vector<TextLine>& lines, const std::string& label) {
  lines.push_back({label + " TITLE", true, LineRole::RunningHead});
  lines.push_back({label + " COLUMNS", false, LineRole::RunningHead});
  for (int row = 0; row < 100; ++row) lines.push_back({label + " ROW " + std::to_string(row)});
}

PageLayout Layout() {
  PageLayout layout;
  layout.title = "JOINED NIGHT";
  layout.smallest_match_size = 6;
  return layout;
}

struct Made {
  PdfResult result;
  std::string bytes;
};

Made Make(const std::vector<TextLine>& lines, int part_pages) {
  Made made;
  std::unique_ptr<PdfDocument> pdf = OpenPdfInParts(
      Layout(),
      [&made](std::string_view more) {
        made.bytes.append(more);
        return true;
      },
      part_pages, made.result.error);
  if (!pdf) return made;
  for (const TextLine& line : lines) pdf->line(line);
  made.result = pdf->finish();
  return made;
}

// The bytes with the creation date's digits blanked: two documents made a
// second apart differ there alone.
std::string Undated(std::string bytes) {
  return std::regex_replace(bytes, std::regex(R"(/CreationDate \(D:\d+)"), "/CreationDate (D:");
}

// The page tree nodes of a document (cairo's dictionaries are not
// compressed): each one's number and what it holds.
std::vector<std::pair<std::string, std::string>> PageTreeNodes(const std::string& bytes) {
  static const std::regex node(R"((\d+) 0 obj\n<< /Type /Pages\n([^>]*)>>)");
  std::vector<std::pair<std::string, std::string>> nodes;
  for (auto m = std::sregex_iterator(bytes.begin(), bytes.end(), node); m != std::sregex_iterator();
       ++m)
    nodes.emplace_back((*m)[1], (*m)[2]);
  return nodes;
}

// What a command says on standard error, with its own output thrown away.
std::string Complaints(const std::string& command) {
  return pt::testing::CommandOutput(command + " 2>&1 >/dev/null").value_or("the command failed");
}

class PdfJoinTest : public ::testing::Test {
 protected:
  std::string Save(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Made of parts and as one document, the same pages and text; poppler
  // reads the joined one without a word, and qpdf finds it sound.
  void ExpectJoinedAsOne(const std::vector<TextLine>& lines, int pages) {
    const Made parts = Make(lines, kSmallPart), whole = Make(lines, kOnePart);
    ASSERT_EQ(parts.result.error, "");
    ASSERT_EQ(whole.result.error, "");
    EXPECT_EQ(parts.result.pages, pages);
    const std::string joined = Save("parts.pdf", parts.bytes), one = Save("one.pdf", whole.bytes);
    const auto info = pt::testing::PdfInfo(joined);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, pages);
    EXPECT_EQ(pt::testing::PdfInfo(one)->pages, pages);
    EXPECT_EQ(Complaints("pdfinfo " + pt::testing::Quoted(joined)), "");
    EXPECT_EQ(Complaints("pdftotext -layout " + pt::testing::Quoted(joined) + " -"), "");
    for (int page = 1; page <= pages; ++page)
      EXPECT_EQ(pt::testing::PageText(joined, page), pt::testing::PageText(one, page))
          << "page " << page;
    ExpectOneRootOverTheParts(parts.bytes, (pages + kSmallPart - 1) / kSmallPart);
    const auto said = pt::testing::CommandOutput("pdfinfo " + pt::testing::Quoted(joined));
    EXPECT_NE(said.value_or("").find("Title:           JOINED NIGHT\n"), std::string::npos);
    if (pt::testing::CommandOutput("command -v qpdf")) {
      EXPECT_TRUE(pt::testing::CommandOutput("qpdf --check " + pt::testing::Quoted(joined)))
          << "qpdf finds fault with the joined document";
    }
  }

  // One root page tree, each part's tree a kid of it with the root its
  // parent.
  static void ExpectOneRootOverTheParts(const std::string& bytes, int parts) {
    const auto nodes = PageTreeNodes(bytes);
    ASSERT_EQ(nodes.size(), static_cast<std::size_t>(parts + 1));
    const auto root = std::find_if(nodes.begin(), nodes.end(), [](const auto& node) {
      return node.second.find("/Parent") == std::string::npos;
    });
    ASSERT_NE(root, nodes.end());
    for (const auto& node : nodes) {
      if (node.first == root->first) continue;
      EXPECT_NE(node.second.find("/Parent " + root->first + " 0 R"), std::string::npos)
          << node.first;
      EXPECT_NE(root->second.find(" " + node.first + " 0 R"), std::string::npos) << node.first;
    }
  }

  TempDir dir_{"pt-pdf-join"};
};

// A document that ends within its first part is cairo's own, byte for byte.
TEST_F(PdfJoinTest, ADocumentOfOnePartIsWrittenAsCairoMakesIt) {
  for (const int pages : {1, kSmallPart}) {
    SCOPED_TRACE(pages);
    std::vector<TextLine> lines;
    for (int p = 0; p < pages; ++p) AddPage(lines, "PAGE " + std::to_string(p));
    const Made parts = Make(lines, kSmallPart), whole = Make(lines, kOnePart);
    ASSERT_EQ(parts.result.error, "");
    EXPECT_EQ(parts.result.pages, pages);
    EXPECT_EQ(Undated(parts.bytes), Undated(whole.bytes));
  }
}

TEST_F(PdfJoinTest, PartsJoinIntoTheDocumentOneCairoDocumentMakes) {
  struct Case {
    const char* what;
    void (*add)(std::vector<TextLine>&);
    int pages;
  };
  const Case cases[] = {
      {"a page past the first part",
       [](std::vector<TextLine>& lines) {
         for (int p = 0; p < kSmallPart + 1; ++p) AddPage(lines, "PAGE " + std::to_string(p));
       },
       kSmallPart + 1},
      {"a match set smaller on one page begins the second part",
       [](std::vector<TextLine>& lines) {
         for (int p = 0; p < kSmallPart; ++p) AddPage(lines, "PAGE " + std::to_string(p));
         AddMatchOnOnePage(lines, "MATCH");
         AddPage(lines, "LAST");
       },
       kSmallPart + 2},
      {"a section going on over the end of a part",
       [](std::vector<TextLine>& lines) {
         AddPage(lines, "FIRST");
         AddPage(lines, "SECOND");
         AddLongSection(lines, "SECTION");
         AddPage(lines, "LAST");
       },
       5},
      {"parts after parts, the last of one page",
       [](std::vector<TextLine>& lines) {
         for (int m = 0; m < 5; ++m) {
           AddMatchOnOnePage(lines, "MATCH " + std::to_string(m));
           AddPage(lines, "BETWEEN " + std::to_string(m));
         }
         AddPage(lines, "LAST");
       },
       11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TextLine> lines;
    c.add(lines);
    ExpectJoinedAsOne(lines, c.pages);
  }
}

// The heap a document of parts holds at its highest is a part's, however
// many parts there are: no record of every page or object is kept.
TEST_F(PdfJoinTest, ADocumentOfPartsHoldsAsMuchForManyPartsAsForFew) {
  if (!reliability::HeapPeak::kMeasures) GTEST_SKIP() << "heap peaks are measured with ASan";
  const auto peak = [](int pages, int part_pages) {
    std::vector<TextLine> lines;
    for (int p = 0; p < pages; ++p) AddPage(lines, "PAGE " + std::to_string(p));
    const reliability::HeapPeak heap;
    std::string error;
    std::unique_ptr<PdfDocument> pdf = OpenPdfInParts(
        Layout(), [](std::string_view) { return true; }, part_pages, error);
    for (const TextLine& line : lines) pdf->line(line);
    EXPECT_EQ(pdf->finish().error, "");
    return heap.bytes();
  };
  peak(kSmallPart, kSmallPart);  // the fonts' set-up, which stays
  const auto growth = [&peak](int part_pages) {
    const long long few = peak(30, part_pages);
    return peak(900, part_pages) - few;
  };
  // cairo's record of 870 pages more, some 60 bytes each, as one document.
  constexpr long long kBound = 16 * 1024;
  EXPECT_GT(growth(kOnePart), kBound) << "the measure sees what cairo keeps";
  EXPECT_LT(growth(kSmallPart), kBound);
}

// A sink that stops keeping the bytes in the first part, in a later one or
// in the table at the end fails the document.
TEST_F(PdfJoinTest, ASinkThatFailsAnywhereFailsTheDocument) {
  std::vector<TextLine> lines;
  for (int p = 0; p < 3 * kSmallPart + 1; ++p) AddPage(lines, "PAGE " + std::to_string(p));
  const Made whole = Make(lines, kSmallPart);
  ASSERT_EQ(whole.result.error, "");
  for (const std::size_t kept :
       {std::size_t{100}, whole.bytes.size() / 2, whole.bytes.size() - 30}) {
    SCOPED_TRACE(kept);
    std::string bytes, error;
    std::unique_ptr<PdfDocument> pdf = OpenPdfInParts(
        Layout(),
        [&](std::string_view more) {
          if (bytes.size() + more.size() > kept) return false;
          bytes.append(more);
          return true;
        },
        kSmallPart, error);
    ASSERT_TRUE(pdf) << error;
    for (const TextLine& line : lines) pdf->line(line);
    EXPECT_NE(pdf->finish().error, "");
  }
}

// A part the join cannot read is refused, not copied into a broken whole.
TEST_F(PdfJoinTest, APartWithoutAClassicCrossReferenceTableIsRefused) {
  const std::string objects = "%PDF-1.5\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a cross-reference stream",
       objects + "3 0 obj\n<< /Type /XRef /Size 4 /Root 1 0 R >>\nstream\nendstream\nendobj\n" +
           "startxref\n" + std::to_string(objects.size()) + "\n%%EOF\n"},
      {"cut short before its end", objects},
      {"a table cut short", objects + "xref\n0 3\n0000000000 65535 f \n0000000009 00000 n \n" +
                                "startxref\n" + std::to_string(objects.size()) + "\n%%EOF\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::FILE* part = std::tmpfile();
    ASSERT_NE(part, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), part);
    std::string sent;
    PdfJoin join(
        [&sent](std::string_view more) {
          sent.append(more);
          return true;
        },
        0);
    EXPECT_NE(join.add(part), "");
    EXPECT_EQ(sent, "");
    std::fclose(part);
  }
}

TEST(PdfRenumber, ReferencesAndTheObjectsOwnNumberAreRenumberedAndNothingElse) {
  using namespace std::string_literals;
  const std::vector<std::uint32_t> number = {0, 11, 12, 13, 0, 0, 16};
  const struct {
    const char* what;
    std::string object, renumbered;
  } cases[] = {
      {"its number and its references", "1 0 obj\n<< /Kids [ 2 0 R 3 0 R ] /Count 2 >>\nendobj\n",
       "11 0 obj\n<< /Kids [ 12 0 R 13 0 R ] /Count 2 >>\nendobj\n"},
      {"a name with digits before a reference", "2 0 obj\n<< /f-0-0 6 0 R /a1 3 0 R >>\nendobj\n",
       "12 0 obj\n<< /f-0-0 16 0 R /a1 13 0 R >>\nendobj\n"},
      {"numbers that are no reference",
       "3 0 obj\n<< /W [0 [ 602 602 ]] /MediaBox [ 0 0 595 842 ] >>\nendobj\n",
       "13 0 obj\n<< /W [0 [ 602 602 ]] /MediaBox [ 0 0 595 842 ] >>\nendobj\n"},
      {"a string and a comment", "1 0 obj\n<< /T (2 0 R \\) 3 0 R (6 0 R)) % 2 0 R\n>>\nendobj\n",
       "11 0 obj\n<< /T (2 0 R \\) 3 0 R (6 0 R)) % 2 0 R\n>>\nendobj\n"},
      {"the data of a stream",
       "6 0 obj\n<< /Length 2 0 R >>\nstream\n1 0 R\0\xff 3 0 R\nendstream\nendobj\n"s,
       "16 0 obj\n<< /Length 12 0 R >>\nstream\n1 0 R\0\xff 3 0 R\nendstream\nendobj\n"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    ASSERT_TRUE(Renumber(c.object, number, out));
    EXPECT_EQ(out, c.renumbered);
  }
  std::string out;
  EXPECT_FALSE(Renumber("1 0 obj\n<< /Next 4 0 R >>\nendobj\n", number, out))
      << "an object the part does not have";
  EXPECT_FALSE(Renumber("1 0 obj\n<< /Next 9 0 R >>\nendobj\n", number, out))
      << "a number past the part's";
}

}  // namespace
}  // namespace pt::pdf

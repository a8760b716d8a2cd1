// The one page set-up of every PDF: the printer's paper and margins when its
// spooler names them, else the system's paper (libpaper reads PAPERSIZE
// first), else A4; the font and the title as chosen.
#include "toolkit/pdf/page_setup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "toolkit/pdf/paper_size.h"

namespace pt::pdf {
namespace {

TEST(PageSetUp, ThePrinterPaperElseTheSystemsElseA4) {
  struct Case {
    const char* what;
    const char* papersize;  // null: unset
    std::optional<PrinterPaper> printer;
    PageSize paper;
    double margin;
  };
  const PageSize letter{612, 792};
  const Case cases[] = {
      {"the system's paper", "letter", std::nullopt, letter, 36},
      {"the system names a paper libpaper does not know", "nosuch", std::nullopt, kA4, 36},
      {"the printer's paper over the system's",
       "letter",
       PrinterPaper{{500, 700}, 20},
       {500, 700},
       36},
      {"a printer that needs wider margins", nullptr, PrinterPaper{{500, 700}, 50}, {500, 700}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.papersize) ::setenv("PAPERSIZE", c.papersize, 1);
    const PageLayout layout = PageSetUp({"Captain sheets", "Liberation Mono", c.printer});
    ::unsetenv("PAPERSIZE");
    EXPECT_NEAR(layout.paper.width, c.paper.width, 0.01);
    EXPECT_NEAR(layout.paper.height, c.paper.height, 0.01);
    EXPECT_EQ(layout.margin, c.margin);
    EXPECT_EQ(layout.font, "Liberation Mono");
    EXPECT_EQ(layout.title, "Captain sheets");
  }
}

// A paper named for the run comes before the printer's and the system's, in
// any case of its name; one libpaper does not know is refused by name.
TEST(PageSetUp, APaperNamedComesFirstAndAnUnknownOneIsRefused) {
  struct Case {
    const char* paper;
    PageSize size;
  };
  const Case cases[] = {{"letter", {612, 792}}, {"A4", kA4}, {"LEGAL", {612, 1008}}};
  ::setenv("PAPERSIZE", "a5", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    EXPECT_EQ(UnknownPaper(c.paper), "");
    PageChoice choice{"Captain sheets", kDefaultFont, PrinterPaper{{500, 700}, 50}, c.paper};
    const PageLayout layout = PageSetUp(choice);
    EXPECT_NEAR(layout.paper.width, c.size.width, 0.01);
    EXPECT_NEAR(layout.paper.height, c.size.height, 0.01);
    EXPECT_EQ(layout.margin, 50) << "the printer's margins stay";
  }
  ::unsetenv("PAPERSIZE");
  EXPECT_EQ(UnknownPaper(""), "") << "no paper named";
  EXPECT_EQ(UnknownPaper("A5X"), "unknown paper \"A5X\": try A4, letter, legal, A3 or A5");
  for (const char* suggested : {"A4", "letter", "legal", "A3", "A5"})
    EXPECT_EQ(UnknownPaper(suggested), "") << suggested << " is suggested, so it must work";
}

}  // namespace
}  // namespace pt::pdf

// The one page set-up of every PDF: the printer's paper and margins when its
// spooler names them, else the system's paper (libpaper reads PAPERSIZE
// first), else A4; the font and the title as chosen.
#include "toolkit/pdf/page_setup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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

}  // namespace
}  // namespace pt::pdf

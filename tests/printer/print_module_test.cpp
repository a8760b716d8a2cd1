// The print module from the programs' side: found beside the running
// program, checked before use, and every way it cannot serve a device fault
// that names its file and what the loader said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "toolkit/printer/module_loader.h"
#include "toolkit/printer/module_pdf.h"
#include "toolkit/printer/spooler_printer.h"
#include "toolkit/text/error_codes.h"

namespace pt {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture and so its own directory. The helpers build paths inside it that
// end in the same module file name, one for a file of plain text and one for a file that is not
// there.
class PrintModuleTest : public ::testing::Test {
 protected:
  // A file the size of an ELF header that holds text.
  std::string text_file() {
    const std::string path = (dir_.path() / "pintally-print.so").string();
    // The 201 bytes are more than an ELF header needs, so the loader refuses the file for its
    // contents and not for being too short. The unnamed stream closes at the end of this
    // statement, so the text is on disk before the path is returned.
    std::ofstream(path) << std::string(200, 'x') << "\n";
    return path;
  }
  // Nothing creates the "nowhere" directory, so opening this path fails with the system's
  // no-such-file error.
  std::string missing() const { return (dir_.path() / "nowhere" / "pintally-print.so").string(); }

  testing::TempDir dir_{"pt-module"};
};

TEST_F(PrintModuleTest, AModuleThatCannotServeIsAFaultNamingTheFileAndWhy) {
  struct Case {
    const char* what;
    std::string path;
    std::string words;  // in the fault after the file's name
  };
  const Case cases[] = {
      {"no file", missing(), "No such file or directory"},
      {"a file that is not a module", text_file(), "invalid ELF header"},
      {"a module without the entry point", PT_MODULE_WITHOUT_ENTRY,
       "undefined symbol: pt_print_module"},
      {"a module of another version", PT_MODULE_OF_VERSION_0,
       "print module version 0, the program needs " + std::to_string(kPrintModuleVersion)},
      {"a module of the version before", PT_MODULE_OF_VERSION_BELOW,
       "print module version " + std::to_string(kPrintModuleVersion - 1) + ", the program needs " +
           std::to_string(kPrintModuleVersion)},
      {"a module of the version after", PT_MODULE_OF_VERSION_ABOVE,
       "print module version " + std::to_string(kPrintModuleVersion + 1) + ", the program needs " +
           std::to_string(kPrintModuleVersion)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PrintModuleLoad load = load_print_module(c.path);
    EXPECT_EQ(load.module, nullptr);
    // rfind with position 0 can match only at the start, so this holds only when the fault begins
    // with the path; the words may then stand anywhere in it.
    EXPECT_EQ(load.fault.rfind(c.path, 0), 0u) << load.fault;
    EXPECT_NE(load.fault.find(c.words), std::string::npos) << load.fault;
  }
}

TEST_F(PrintModuleTest, TheBuiltModuleIsFoundBesideTheProgramAndOpenedOnce) {
  // Compares the files themselves, not their spelling, so a link or a relative path to the built
  // module passes too.
  EXPECT_TRUE(fs::equivalent(print_module_path(), PT_PRINT_MODULE_FILE)) << print_module_path();
  const PrintModuleLoad first = load_print_module(print_module_path());
  ASSERT_NE(first.module, nullptr) << first.fault;
  EXPECT_EQ(first.module->version, kPrintModuleVersion);
  // A second load must hand back the same module pointer, not another copy.
  EXPECT_EQ(load_print_module(print_module_path()).module, first.module);

  // Through it, a PDF with the page the lines ask for.
  const std::vector<pdf::TextLine> lines = {{"LANE: 7", false}, {"LANE: 8", true}};
  const pdf::PdfResult pdf = write_pdf_document(lines, pdf::PageChoice{});
  EXPECT_EQ(pdf.error, "");
  EXPECT_EQ(pdf.bytes.rfind("%PDF-", 0), 0u);
  // Two short lines would fit one page; the true on the second is what starts another, hence 2.
  EXPECT_EQ(pdf.pages, 2);
}

TEST_F(PrintModuleTest, WithoutAModuleAJobFailsAtItsCloseAndAPdfIsNotMade) {
  for (const std::string& path : {missing(), text_file()}) {
    SCOPED_TRACE(path);
    // The loader's own fault for this path is the text that both the job's note and the PDF error
    // must repeat exactly.
    const std::string fault = load_print_module(path).fault;
    SpoolerPrinter printer(SpoolerPlan{"OFFICE", "Captain sheets", {}}, path);
    // Starts at -1 so that the 0 checked below must have been set by open().
    int code = -1;
    std::unique_ptr<PrinterJob> job = printer.open(code);
    ASSERT_TRUE(job);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(job->write("    LANE: 7\r\n"), 0);
    // Opening and writing succeed without the module; the fault first shows here, and the note is
    // read after it.
    EXPECT_EQ(job->close(), code::kDeviceFault);
    EXPECT_EQ(job->note(), fault);

    const pdf::PdfResult pdf = write_pdf_document({{{"LANE: 7", false}}}, pdf::PageChoice{}, path);
    EXPECT_EQ(pdf.bytes, "");
    EXPECT_EQ(pdf.error, fault);
  }
}

}  // namespace
}  // namespace pt

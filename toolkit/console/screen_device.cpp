#include "toolkit/console/screen_device.h"

namespace pt {

namespace {

// Nothing is held back, so there is nothing to hand over and nothing fails.
class ScreenOutput : public OutputDevice {
 public:
  explicit ScreenOutput(ScreenGrid& grid) : grid_(grid) {}

  int write(std::string_view bytes) override {
    grid_.put_text(bytes);
    return 0;
  }
  int end_line() override {
    grid_.end_line();
    return 0;
  }
  int column() const override { return grid_.cursor_column(); }
  int close() override { return 0; }
  void finish() override {}

 private:
  ScreenGrid& grid_;
};

}  // namespace

std::unique_ptr<OutputDevice> open_screen_output(const DeviceHost& host, std::string_view, int&) {
  return std::make_unique<ScreenOutput>(host.grid);
}

}  // namespace pt

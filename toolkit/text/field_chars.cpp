/*
 * Maps a field's input mode to the characters it takes. The sets are built on the first call and
 * last until the program ends, so the returned reference can be kept.
 */
#include "toolkit/text/field_chars.h"

namespace pt {

const std::string& allowed_chars_for(InputMode mode) {
  static const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ*";
  static const std::string kMF = "MF*";
  static const std::string kFreeText = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ !@#$%^&*()-+_*";
  static const std::string kDigits = "0123456789";
  static const std::string kDecimal = "0123456789.";
  // The set only lets + and - through; turning them into Y and N is left to the caller.
  static const std::string kYesNo = "YN+-";
  static const std::string kAlphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::string kDigitsHNM = "0123456789HNM.";
  switch (mode) {
    case InputMode::Letters:
      return kLetters;
    case InputMode::MF:
      return kMF;
    case InputMode::FreeText:
      return kFreeText;
    case InputMode::Digits:
      return kDigits;
    case InputMode::Decimal:
      return kDecimal;
    case InputMode::YesNo:
      return kYesNo;
    case InputMode::Alphanumeric:
      return kAlphanumeric;
    case InputMode::DigitsHNM:
      return kDigitsHNM;
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return kDigits;
}

}  // namespace pt

// Windows-1252, the code page of Western documents; Word stores its 8-bit text in it.
#pragma once

namespace platform {

// The character of a Windows-1252 byte. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the control characters of the same value, as in Word.
char16_t windows1252ToUnicode(unsigned char byte);

} // namespace platform

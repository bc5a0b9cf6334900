#pragma once
// Conversion scripts as shops write them, shared by the tests and the
// benchmark: Convert(text, default) gives the field text of one column.
namespace zd::script::samples {

// Host prices come as "1.234,56": thousands dots, decimal comma.
inline const char* const kPrice = R"vbs(
Function Convert(text, default)
  Dim s
  s = Trim(text)
  If s = "" Then
    Convert = default
    Exit Function
  End If
  s = Replace(s, ".", "")
  s = Replace(s, ",", ".")
  If Not IsNumeric(s) Then
    Convert = default
  Else
    Convert = FormatNumber(CDbl(s), 2, True, False, False)
  End If
End Function
)vbs";

// "31.01.24" to "2024-01-31".
inline const char* const kDate = R"vbs(
Function Convert(text, default)
  Dim parts, d
  parts = Split(text, ".")
  If UBound(parts) <> 2 Then
    Convert = default
    Exit Function
  End If
  d = DateSerial(CInt(parts(2)), CInt(parts(1)), CInt(parts(0)))
  Convert = Year(d) & "-" & Right("0" & Month(d), 2) & "-" & Right("0" & Day(d), 2)
End Function
)vbs";

// The digits of a code, padded with zeros to six places.
inline const char* const kCode = R"vbs(
Const WIDTH = 6
Function Convert(text, default)
  Dim i, c, digits
  For i = 1 To Len(text)
    c = Mid(text, i, 1)
    If c >= "0" And c <= "9" Then digits = digits & c
  Next
  If digits = "" Then digits = default
  Convert = Right(String(WIDTH, "0") & digits, WIDTH)
End Function
)vbs";

} // namespace zd::script::samples

# Copies a text file with CR LF line ends, as the program's text files have:
#   cmake -DIN=source.txt -DOUT=copy.txt -P crlf_copy.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")

# Dialling rules and the dial lines: a modem played over a pseudo-terminal, the softphone
# command and tel: in the shell's test mode.
orbwell_test(platform_dial_line SOURCES tst_dial_line.cpp)

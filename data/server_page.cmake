# Writes a help page as the web server serves it: its links to the other
# help pages ("HelpX.htm") become the server's page addresses ("urls?HelpX").
file(READ "${IN}" page)
string(REGEX REPLACE "href=\"(Help[A-Za-z]+)\\.htm\"" "href=\"urls?\\1\"" page "${page}")
file(WRITE "${OUT}" "${page}")

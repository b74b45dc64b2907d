# The web build's test (label web): the page served on a loopback port and played in Debian's
# headless Chromium through ChromeDriver (scripts/web.sh installs both and python3-selenium).
# Run with `ctest --preset web`; screenshots land in build/web-cmake/shots/.
enable_testing()
add_test(NAME WebBrowser
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/web/browser_test.py
                 --web-dir ${SUNRISE_WEB_OUT} --shots ${CMAKE_BINARY_DIR}/shots)
set_tests_properties(WebBrowser PROPERTIES LABELS web TIMEOUT 600)

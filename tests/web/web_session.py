"""A served web build and Debian's headless Chromium driven through ChromeDriver (Selenium):
what the web test and the web budget benchmark share.

Run with Debian's Python (/usr/bin/python3), which has python3-selenium.
"""
import json
import os
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SOURCE_DIR = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
REPLAYS = os.path.join(SOURCE_DIR, "tests", "scenarios", "replays")
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def fnv1a64(data: bytes) -> str:
    """The desktop replay test's hash of a scene dump: FNV-1a over its bytes, 16 hex digits."""
    h = 14695981039346656037
    for b in data:
        h ^= b
        h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


class Server:
    """scripts/serve-web.py on a free loopback port, with the shipped replays at /replays/."""

    def __init__(self, web_dir):
        self.proc = subprocess.Popen(
            ["python3", os.path.join(SOURCE_DIR, "scripts", "serve-web.py"),
             "--also", "replays=" + REPLAYS, web_dir],
            stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline().strip()
        if not line.startswith("http://127.0.0.1:"):
            self.stop()
            raise RuntimeError("the web server did not start: " + line)
        self.page = line  # http://127.0.0.1:PORT/sunrise.html

    def url(self, query=""):
        return self.page + ("?" + query if query else "")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)


class Browser:
    """Headless Chromium on a fresh profile (its own IndexedDB: no saved progress yet)."""

    def __init__(self, width=800, height=1200):
        self.profile = tempfile.mkdtemp(prefix="sunrise-chromium-")
        opts = webdriver.ChromeOptions()
        opts.binary_location = CHROMIUM
        for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + self.profile,
                     f"--window-size={width},{height}"]:
            opts.add_argument(flag)
        if os.geteuid() == 0:
            opts.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=opts)
        self.driver.set_script_timeout(30)
        self.console = []

    def open(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, timeout=60, what="the page"):
        """Polls `script` (an expression) until it is truthy; returns its value."""
        end = time.monotonic() + timeout
        while True:
            value = self.js("return " + script)
            if value:
                return value
            error = self.js("var s = document.getElementById('status');"
                            "return s && s.classList.contains('error') ? s.textContent : null")
            if error:
                raise AssertionError(f"{what}: the page says: {error}\n{self.logs()}")
            if time.monotonic() > end:
                raise AssertionError(f"{what}: timed out waiting for {script}\n{self.logs()}")
            time.sleep(0.05)

    def wait_for_exit(self, timeout=120):
        return self.wait_for("window.sunrise && window.sunrise.exitStatus !== null && "
                             "{status: window.sunrise.exitStatus}", timeout, "the run")["status"]

    def wait_for_store(self, timeout=20):
        """Until every change the game made has been copied to IndexedDB."""
        self.wait_for("window.sunrise.storeSyncs > 0 && !window.sunrise.syncing", timeout,
                      "the store")

    def read_file(self, path):
        """A file of the game's in-page file system, as text (None when missing)."""
        return self.js("try { return FS.readFile(arguments[0], {encoding: 'utf8'}); }"
                       " catch (e) { return null; }", path)

    def read_json(self, path):
        text = self.read_file(path)
        return None if text is None else json.loads(text)

    def logs(self):
        try:
            self.console += [e["message"] for e in self.driver.get_log("browser")]
        except Exception:
            pass
        return "\n".join(self.console[-40:])

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.driver.save_screenshot(path)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

#!/usr/bin/python3
"""Phones in a real browser: headless Chromium pages, driven by Selenium, for test_phones.sh.

  phones_browser.py serve FIFO OUT    reads one command a line from FIFO, answers one line each
                                      into OUT ("ok ..." or "error ...")

Commands:
  open N URL     page N (1 to 4) opens URL
  press N        page N's button pressed with the pointer
  reload N       page N reloaded
  shows N TEXT   waits up to 5 s for page N's state to read TEXT, a regular expression (the
                 button's accessible name ends with it, as a screen reader reads it); answers
                 what it read
  back N S      waits up to S seconds for page N to be joined again (its state no longer says
                 it is offline)
  url N          page N's address
  colour N       the team's colour on page N's button (#rrggbb)
  quit
"""
import re
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

pages = {}


def page(n):
    if n not in pages:
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--no-first-run", "--window-size=400,700",
                         "--disable-background-timer-throttling", "--proxy-server=direct://"):
            options.add_argument(argument)
        pages[n] = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    return pages[n]


def read(n):
    button = page(n).find_element(By.ID, "buzz")
    return button.accessible_name + " | " + page(n).find_element(By.ID, "estado").text


def run(words):
    command = words[0]
    if command == "open":
        page(int(words[1])).get(words[2])
        return ""
    if command == "press":
        driver = page(int(words[1]))
        ActionChains(driver).click(driver.find_element(By.ID, "buzz")).perform()
        return ""
    if command == "reload":
        page(int(words[1])).refresh()
        return ""
    if command == "back":
        n, deadline = int(words[1]), time.monotonic() + float(words[2])
        seen = ""
        while time.monotonic() < deadline:
            seen = read(n)
            if "tentando de novo" not in seen and "Conectando" not in seen:
                return seen
            time.sleep(0.05)
        raise RuntimeError("page %d still reads \"%s\" after %s s" % (n, seen, words[2]))
    if command == "url":
        return page(int(words[1])).current_url
    if command == "colour":
        return page(int(words[1])).execute_script(
            "return getComputedStyle(document.getElementById('buzz'))"
            ".getPropertyValue('--cor').trim();")
    if command == "shows":
        n, text = int(words[1]), " ".join(words[2:])
        deadline = time.monotonic() + 5
        seen = ""
        while time.monotonic() < deadline:
            try:
                seen = read(n)
                if re.search("(" + text + ")$", seen.split(" | ")[0]):
                    return seen
            except Exception as error:  # the page is loading again
                seen = str(error).splitlines()[0]
            time.sleep(0.05)
        raise RuntimeError("page %d reads \"%s\", not \"...%s\"" % (n, seen, text))
    raise RuntimeError("unknown command " + command)


def main():
    fifo, out = sys.argv[2], sys.argv[3]
    with open(fifo) as commands:
        for line in commands:
            words = line.split()
            if not words:
                continue
            if words[0] == "quit":
                break
            try:
                answer = "ok " + run(words)
            except Exception as error:
                answer = "error " + str(error).replace("\n", " ")
            with open(out, "a") as answers:
                answers.write(answer + "\n")
    for driver in pages.values():
        driver.quit()


if __name__ == "__main__":
    main()

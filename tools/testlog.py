"""What a ctest run leaves behind, read from its JUnit report (ctest --output-junit): each
test's name, status, time and output. Shared by tools/run-tests and tools/flaky."""

import os
import re
import xml.etree.ElementTree as ElementTree


class Result:
    """One test of one run: `failed` is True for a failure, a time-out or a crash, and
    `why` says which in ctest's words ("Failed", "Timeout", "SegFault", ...)."""

    def __init__(self, name, status, why, seconds, output):
        self.name, self.status, self.why = name, status, why
        self.seconds, self.output = seconds, output

    @property
    def failed(self):
        return self.status == "fail"


def read_report(path):
    """The results in a ctest JUnit report, in the report's order."""
    results = []
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        failure = case.find("failure")
        output = case.findtext("system-out") or ""
        why = (failure.get("message") or "Failed") if failure is not None else ""
        results.append(Result(case.get("name"), case.get("status", ""), why,
                              float(case.get("time") or 0), output))
    return results


def file_name(test):
    """A file name for a test's output: its name with anything but letters, digits, '.',
    '_' and '-' turned into '_'."""
    return re.sub(r"[^A-Za-z0-9._-]", "_", test) + ".log"


def write_output(folder, result, heading=""):
    """Writes a test's whole output into `folder` (made if need be); returns the path."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, file_name(result.name))
    with open(path, "w", encoding="utf-8", errors="replace") as f:
        f.write(heading + result.output)
    return path


def tail(text, lines):
    """The last `lines` lines of `text`, with a note of how many came before them."""
    kept = text.rstrip("\n").splitlines()
    if len(kept) <= lines:
        return "\n".join(kept)
    return f"[... {len(kept) - lines} lines before these ...]\n" + "\n".join(kept[-lines:])

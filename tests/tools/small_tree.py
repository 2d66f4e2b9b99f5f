"""What the tool checks' own tests share: a tool run over a small src/ tree of given files."""
import os
import subprocess
import sys
import tempfile


def run_on_tree(check, files, *extra):
    """Writes `files` (path under src/ -> text) into a fresh tree, runs the check over its src/
    with the extra arguments, and returns the exit status and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, 'src')
        for path, text in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
        p = subprocess.run([sys.executable, check, src, *extra], capture_output=True, text=True)
        return p.returncode, p.stdout

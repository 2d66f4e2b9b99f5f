#!/usr/bin/env python3
"""The function-length check names each function over its limit, counted from its opening brace
to its closing one, and nothing else: not a long class, namespace or table, not braces in text."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from small_tree import run_on_tree  # noqa: E402

CHECK = os.path.join(os.path.dirname(__file__), '..', '..', 'tools', 'check-function-length')


def run(files, most=5):
    code, out = run_on_tree(CHECK, files, '--most', str(most))
    return code, [line for line in out.splitlines() if 'function(s) over' not in line]


def body(n):
    return ''.join('    x();\n' for _ in range(n))


CASES = [
    # (what, files, the offences named)
    ('a function of the limit', {'a/A.cpp': 'void f() {\n' + body(3) + '}\n'}, []),
    ('one line more', {'a/A.cpp': 'void f() {\n' + body(4) + '}\n'}, ['src/a/A.cpp:1: 6 lines']),
    ('in a namespace and a class',
     {'a/A.h': 'namespace n {\nclass C {\n    int g(int a) const {\n' + body(4) + '    }\n};\n}\n'},
     ['src/a/A.h:3: 6 lines']),
    ('a lambda counts with its function',
     {'a/A.cpp': 'void f() {\n    auto l = [] {\n' + body(2) + '    };\n}\n'},
     ['src/a/A.cpp:1: 6 lines']),
    ('a long class, namespace, enum and table are no function',
     {'a/A.h': 'namespace n {\nstruct S {\n' + body(6) + '};\nenum E {\n' + 'a,\n' * 6 +
      '};\nconst int t[] = {\n' + '1,\n' * 6 + '};\n}\n'},
     []),
    ('braces in strings, characters, comments and raw strings',
     {'a/A.cpp': 'void f() {\n    s("}}}");\n    c(\'}\');  // }\n    r(R"x(}})x");\n}\n'
                 'void g() {\n' + body(4) + '}\n'},
     ['src/a/A.cpp:6: 6 lines']),
    ('a constructor with its initialisers',
     {'a/A.cpp': 'A::A() : m_a(1), m_b{2} {\n' + body(4) + '}\n'}, ['src/a/A.cpp:1: 6 lines']),
]

failed = 0
for what, files, named in CASES:
    code, out = run(files)
    if out != named or code != (1 if named else 0):
        print(f'FAIL {what}: exit {code}, named {out}, expected {named}')
        failed += 1
sys.exit(1 if failed else 0)

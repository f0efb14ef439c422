#!/usr/bin/env python3
"""Writes the effect-file fixtures of the OpenGL 2.0 device tests into a folder.

Usage: make_effect_fixtures.py OUT_DIR [SEED_DIR]
With SEED_DIR, each effect set is also written as one input of the effect
parser's fuzz target: the effect text, then for every other file a 0x01 byte,
its name, a line feed and its text.
"""
import os
import sys

VS = "#version 120\nattribute vec3 DT_POSITION;\nvoid main() { gl_Position = vec4(DT_POSITION, 1.0); }\n"
FS = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n"


def shaders(vs="a.vs", fs="a.fs"):
    return "VertexShader = %s ;\nPixelShader = %s ;\n" % (vs, fs)


def technique(name, body):
    return "technique %s\n{\n%s}\n" % (name, body)


def pass_(name, body):
    return "pass %s\n{\n%s}\n" % (name, body)


MINIMAL = technique("T", pass_("P", shaders()))
ALL_STATES = technique("T", pass_("P", shaders() + "".join(
    "%s = %s ;\n" % kv for kv in [
        ("EnableCulling", "FALSE"), ("CullFace", "FRONT_AND_BACK"), ("EnableDepthTest", "FALSE"),
        ("EnableDepthMask", "FALSE"), ("DepthFunc", "GEQUAL"), ("EnableBlending", "TRUE"),
        ("BlendEquation", "FUNC_REVERSE_SUBTRACT"), ("BlendFuncSrc", "SRC_ALPHA_SATURATE"),
        ("BlendFuncDst", "ONE_MINUS_DST_ALPHA")])))

# Each set: file name -> text; the first is the effect file.
SETS = {
    "minimal": {"minimal.fx": MINIMAL},
    "two": {"two.fx": technique("Default", pass_("P0", shaders())) +
            technique("Glow", pass_("P0", shaders()) + pass_("P1", shaders()))},
    "states": {"states.fx": ALL_STATES},
    "properties": {"properties.fx": "priority = 5 ;\nsort = BackToFront ;\n" + MINIMAL},
    "wrap": {"wrap.fx": "PRIORITY = 300 ;\nSORT = outsidein ;\n" + MINIMAL},
    "nested_ifdef": {"nested_ifdef.fx":
                     "# define FOO\n# ifdef BAR\n# ifdef FOO\npriority = 1 ;\n# endif\npriority = 2 ;\n"
                     "# else\npriority = 3 ;\n# endif\n# ifdef FOO\nsort = insideout ;\n# else\nsort = none ;\n"
                     "# endif\n" + MINIMAL},
    "defines": {"defines.fx": technique("T", pass_("P", "VertexShader = a.vs ;\n# define LATE\n"
                                                  "PixelShader = a.fs ;\n")),
                "a.vs": VS, "a.fs": FS},
    "includes": {"includes.fx": '#include "inc/common.fxh"\n' + technique("T", pass_("P", shaders("inc/b.vs"))),
                 "inc/common.fxh": 'priority = 7 ;\n#include "inc/more.fxh"\n',
                 "inc/more.fxh": "sort = fronttoback ;\n",
                 "inc/b.vs": '#version 120\n#include "body.glsl"\n',
                 "inc/body.glsl": "void main() { gl_Position = vec4(0.0); }\n"},
    "moveuv": {"moveuv.fx": "# define ENABLE_MOVEUV\n" + MINIMAL},
    # Failures.
    "eof_technique": {"eof_technique.fx": "priority = 1 ;\ntechnique"},
    "eof_pass": {"eof_pass.fx": "technique T {\npass"},
    "eof_property": {"eof_property.fx": "priority = 1"},
    "eof_pass_property": {"eof_pass_property.fx": "technique T { pass P { EnableCulling ="},
    "eof_directive": {"eof_directive.fx": "priority = 1 ;\n#"},
    "eof_define": {"eof_define.fx": "# define"},
    "eof_file": {"eof_file.fx": "technique T {\n"},
    "unsupported_directive": {"unsupported_directive.fx": "# include x\n"},
    "unexpected_brace": {"unexpected_brace.fx": "\n}\n"},
    "technique_name": {"technique_name.fx": "technique { }\n"},
    "technique_brace": {"technique_brace.fx": "technique T pass\n"},
    "pass_name": {"pass_name.fx": "technique T { pass = }\n"},
    "pass_brace": {"pass_brace.fx": "technique T { pass P ; }\n"},
    "not_pass": {"not_pass.fx": "technique T { priority = 1 ; }\n"},
    "property_name": {"property_name.fx": "= = x ;\n"},
    "property_equals": {"property_equals.fx": "priority : 1 ;\n"},
    "property_value": {"property_value.fx": "priority = ; ;\n"},
    "property_semicolon": {"property_semicolon.fx": "priority = 1 =\n"},
    "unknown_property": {"unknown_property.fx": "Colour = red ;\n"},
    "unknown_sort": {"unknown_sort.fx": "sort = BackwardS ;\n"},
    "no_vertex": {"no_vertex.fx": technique("T", pass_("P", "PixelShader = a.fs ;\n"))},
    "no_pixel": {"no_pixel.fx": technique("T", pass_("P", "VertexShader = a.vs ;\n"))},
    "bad_boolean": {"bad_boolean.fx": technique("T", pass_("P", "EnableBlending = true ;\n"))},
    "bad_enum": {"bad_enum.fx": technique("T", pass_("P", "BlendEquation = FUNC REVERSE SUBTRACT ;\n"))},
    "bad_key": {"bad_key.fx": technique("T", pass_("P", "AlphaTest = TRUE ;\n"))},
    "line_lf": {"line_lf.fx": "\n\n\n\n}\n"},
    "line_cr": {"line_cr.fx": "\r\r\r\r}\n"},
    "line_crlf": {"line_crlf.fx": "priority = 1 ;\r\n\r\n\r\n\r\n}\r\n"},
    "cycle": {"cycle.fx": '#include "c1.fxh"\n', "c1.fxh": '#include "c2.fxh"\n', "c2.fxh": '#include "c1.fxh"\n'},
    "double_include": {"double_include.fx": '#include "common.fxh"\n#include "common.fxh"\n', "common.fxh": "\n"},
    "self_include": {"self_include.fx": '#include "self_include.fx"\n'},
    "malformed_include": {"malformed_include.fx": '#include "inc/ok.fxh"\n',
                          "inc/ok.fxh": '// #include "never closed\n"\n'},
    "missing_include": {"missing_include.fx": '#include "nowhere.fxh"\n'},
    "missing_shader": {"missing_shader.fx": technique("T", pass_("P", "VertexShader = nowhere.vs ;\n"))},
    "nul_separator": {"nul_separator.fx": "priority\0=\x005\0;" + MINIMAL},
}

DEFAULT_SHADERS = {"a.vs": VS, "a.fs": FS}


def main():
    out = sys.argv[1]
    seeds = sys.argv[2] if len(sys.argv) > 2 else None
    for name, files in SETS.items():
        folder = os.path.join(out, name)
        for path, text in list(DEFAULT_SHADERS.items()) + list(files.items()):
            full = os.path.join(folder, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(text.encode("latin-1"))
        if seeds:
            os.makedirs(seeds, exist_ok=True)
            items = list(files.items())
            data = items[0][1].encode("latin-1")
            for path, text in items[1:] + list(DEFAULT_SHADERS.items()):
                data += b"\x01" + path.encode() + b"\n" + text.encode("latin-1")
            with open(os.path.join(seeds, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()

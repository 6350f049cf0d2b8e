// The text of an X file holding a cube from -half to half about its centre, its six faces one
// subset: a physical object's model.
#pragma once

#include <string>

inline std::string BoxModel(float half) {
    const std::string h = std::to_string(half), n = std::to_string(-half);
    return "xof 0303txt 0032\nMesh {\n 8; " + n + ";" + n + ";" + n + ";, " + n + ";" + h + ";" + n + ";, " + h + ";" +
           h + ";" + n + ";, " + h + ";" + n + ";" + n + ";, " + n + ";" + n + ";" + h + ";, " + n + ";" + h + ";" + h +
           ";, " + h + ";" + h + ";" + h + ";, " + h + ";" + n + ";" + h +
           ";;\n 6; 4;1,2,3,0;, 4;6,5,4,7;, 4;5,1,0,4;, 4;2,6,7,3;, 4;5,6,2,1;, 4;0,3,7,4;;\n}\n";
}

#include "renderer.h"

#include <GL/gl.h>

void RenderFrame(unsigned int /*mode*/) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
}

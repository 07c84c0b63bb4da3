// SPDX-License-Identifier: MIT
// library_wobbler.js -- what the browser build needs beyond emscripten's GL emulation and SDL:
// display lists, colour material, the positional light, mipmaps from any of our texture formats,
// the mixer's loop count, file handles that are never 0, a clock tests can step, no SDL_Delay,
// a drawing buffer that the page keeps from frame to frame, and a loop that rests while the
// game stands
//
// Linked with --js-library by the web build alone. Functions emscripten lacks are defined here;
// those it has and gets wrong are replaced by name; the few that its GL emulation installs at
// start-up are wrapped right after it has installed them (the postset below), the same way the
// emulation wraps WebGL's own.

var LibraryWobbler = {
  $WobblerGL__deps: ['$GL', '$GLEmulation', '$GLImmediate', '$GLImmediateSetup', '$Browser',
                     '$SDL', 'SDL_SetVideoMode',
                     'glEnable',
                     'glDisable', 'glIsEnabled', 'glBegin', 'glEnd', 'glVertex2i', 'glVertex2f',
                     'glVertex3f', 'glTexCoord2f', 'glNormal3f', 'glColor4f', 'glColor3f',
                     'glTranslated', 'glTranslatef', 'glScalef', 'glRotatef', 'glBindTexture',
                     'glCallLists', 'glClear', 'glClearColor', 'glColorMaterial', 'glCullFace',
                     'glDeleteTextures', 'glFrontFace', 'glGetFloatv', 'glGetIntegerv',
                     'glLightModelfv', 'glLightfv', 'glListBase', 'glLoadIdentity',
                     'glMaterialfv', 'glMateriali', 'glMatrixMode', 'glOrtho', 'glPixelStorei',
                     'glPopMatrix', 'glPushMatrix', 'glScissor', 'glTexEnvi', 'glTexParameteri',
                     'glViewport', 'gluBuild2DMipmaps', 'gluPerspective', 'SDL_GL_SwapBuffers',
                     'glReadPixels'],
  $WobblerGL__postset: 'WobblerGL.install();',
  $WobblerGL: {
    COMPILE: 0x1300,
    COMPILE_AND_EXECUTE: 0x1301,
    COLOR_MATERIAL: 0x0B57,
    AMBIENT_AND_DIFFUSE: 0x1602,

    // Display lists: name -> array of [function, arguments]; the list being compiled.
    lists: {},
    nextList: 1,
    listBase: 0,
    compiling: null,
    compileMode: 0,

    colorMaterialEnabled: false,
    colorMaterialMode: 0x1602, // GL_AMBIENT_AND_DIFFUSE, GL's default

    // True when the call was only recorded and must not run now.
    record: function(fn, args) {
      if (!WobblerGL.compiling) return false;
      WobblerGL.compiling.push([fn, Array.prototype.slice.call(args)]);
      return WobblerGL.compileMode == WobblerGL.COMPILE;
    },

    callList: function(name) {
      var list = WobblerGL.lists[name];
      if (!list) return;
      for (var i = 0; i < list.length; i++) list[i][0].apply(null, list[i][1]);
    },

    // What colour material makes of the material: the vertex colour stands in for the material
    // colours it tracks.
    tracksColor: function(which) {
      if (!WobblerGL.colorMaterialEnabled) return false;
      var mode = WobblerGL.colorMaterialMode;
      return mode == which || (mode == WobblerGL.AMBIENT_AND_DIFFUSE && (which == 0x1200 || which == 0x1201));
    },

    // The emulation's lighting treats every light as directional and reads the material colours
    // from uniforms only. Its generated vertex shader is given GL's own rules: the direction to
    // a light whose w is 1 taken from the vertex, and the tracked colours from the vertex colour.
    fixVertexShader: function(source) {
      if (source.indexOf('u_lightPosition') < 0) return source;
      source = source.replace(/normalize\((u_lightPosition\d+)\)\.xyz/g,
                              'normalize($1.xyz - ecPosition.xyz * $1.w)');
      if (WobblerGL.tracksColor(0x1200)) source = source.replace(/u_materialAmbient\./g, 'a_color.');
      if (WobblerGL.tracksColor(0x1201)) source = source.replace(/u_materialDiffuse\./g, 'a_color.');
      return source;
    },

    // Renderers are cached by the emulation's own state; a change of colour material changes
    // the shader, so the cache is dropped then (the game sets it once).
    dropRenderers: function() {
      GLImmediate.rendererCache = GLImmediate.MapTreeLib.create();
      GLImmediate.currentRenderer = null;
    },

    install: function() {
      // The game's sounds are decoded by Web Audio when it loads them (Mix_LoadWAV_RW); the data
      // package must not turn them into <audio> elements first, which the mixer calls below do
      // not play.
      Module['noAudioDecoding'] = true;

      // Without WebGL emscripten's SDL still gives an OpenGL mode, and the game's first GL call
      // throws; here the mode set fails as SDL's does, and the game says why and ends.
      var setVideoMode = _SDL_SetVideoMode;
      _SDL_SetVideoMode = function(width, height, depth, flags) {
        var screen = setVideoMode(width, height, depth, flags);
        if (screen && (flags & 0x04000000 /* SDL_OPENGL */) && !GLctx) {
          SDL.errorMessage = allocateUTF8('the browser gives this page no WebGL');
          return 0;
        }
        return screen;
      };

      // The canvas keeps its drawing buffer from frame to frame: WebGL otherwise clears it after
      // every composite, and each frame that changes anything would be drawn whole. Kept, the
      // frame plan draws only where the hero was and is (wobblerDrawingBufferKept). The game
      // uses no WebGL extension, and turning on every one the browser offers (emscripten's
      // default) waits for the GPU process once for each: a sixth of a warm start.
      var createContext = Browser.createContext;
      Browser.createContext = function(canvas, useWebGL, setInModule, attributes) {
        if (useWebGL) {
          attributes = Object.assign({}, attributes || {});
          attributes.preserveDrawingBuffer = true;
          attributes.enableExtensionsByDefault = false;
        }
        return createContext(canvas, useWebGL, setInModule, attributes);
      };

      // SDL's full screen (F1) also asks for the pointer to be locked, which a game played
      // with the keyboard has no use for; the browser refuses it anyway without a click.
      Module['requestFullscreen'] = function(lockPointer, resizeCanvas) {
        Browser.requestFullscreen(false, resizeCanvas);
      };

      var createRenderer = GLImmediate.createRenderer;
      GLImmediate.createRenderer = function(renderer) {
        var shaderSource = GLctx.shaderSource;
        GLctx.shaderSource = function(shader, source) {
          shaderSource.call(GLctx, shader, WobblerGL.fixVertexShader(source));
        };
        try {
          return createRenderer(renderer);
        } finally {
          delete GLctx.shaderSource;
        }
      };

      var enable = _glEnable, disable = _glDisable, isEnabled = _glIsEnabled;
      var setColorMaterial = function(on) {
        if (GLImmediate.lastRenderer) GLImmediate.lastRenderer.cleanup();
        if (WobblerGL.colorMaterialEnabled != on) {
          WobblerGL.colorMaterialEnabled = on;
          WobblerGL.dropRenderers();
        }
      };
      _glEnable = function(cap) {
        if (cap == WobblerGL.COLOR_MATERIAL) setColorMaterial(true);
        else enable(cap);
      };
      _glDisable = function(cap) {
        if (cap == WobblerGL.COLOR_MATERIAL) setColorMaterial(false);
        else disable(cap);
      };
      _glIsEnabled = function(cap) {
        if (cap == WobblerGL.COLOR_MATERIAL) return WobblerGL.colorMaterialEnabled ? 1 : 0;
        return isEnabled(cap);
      };

      // GL gives every vertex the current texture coordinate, the last one set even outside
      // glBegin and glEnd; the emulation gives a vertex sent without one (0, 0). A model drawn
      // without coordinates while texturing is on takes them from the model drawn before it.
      var texCoord2f = _glTexCoord2f, begin = _glBegin, end = _glEnd;
      var current = [0, 0], inBegin = false, sinceVertex = false, texture2D = false;
      _glTexCoord2f = function(s, t) {
        current[0] = s;
        current[1] = t;
        if (!inBegin) return;
        sinceVertex = true;
        texCoord2f(s, t);
      };
      var withTexCoord = function(vertex) {
        return function() {
          if (inBegin && texture2D && !sinceVertex) texCoord2f(current[0], current[1]);
          sinceVertex = false;
          return vertex.apply(null, arguments);
        };
      };
      _glVertex2i = withTexCoord(_glVertex2i);
      _glVertex2f = withTexCoord(_glVertex2f);
      _glVertex3f = withTexCoord(_glVertex3f);
      // Each glBegin and glEnd is a draw of its own in the emulation, and its JavaScript is most
      // of a frame's time: a model sends a few thousand triangles, each between its own glBegin
      // and glEnd. Triangles that follow one another with no other call between them are drawn
      // together: the glEnd is held back until a call that is not the next triangle's.
      var endHeld = false, mode = -1;
      // Floats of vertex data a draw may hold, with room for one more triangle.
      var batchLimit = (GL.MAX_TEMP_BUFFER_SIZE >> 3);
      var flush = function() {
        if (!endHeld) return;
        endHeld = false;
        end();
      };
      WobblerGL.flush = flush;
      _glBegin = function(newMode) {
        inBegin = true;
        sinceVertex = false;
        if (endHeld && newMode == 0x0004 /* GL_TRIANGLES */ && mode == newMode) {
          endHeld = false;
          return;
        }
        flush();
        mode = newMode;
        begin(newMode);
      };
      _glEnd = function() {
        inBegin = false;
        if (mode == 0x0004 && GLImmediate.vertexCounter < batchLimit) endHeld = true;
        else end();
      };
      // Whatever else comes first draws the triangles held back; the vertex calls do so only
      // outside glBegin and glEnd, where they set the current values.
      var flushing = function(fn) {
        return function() {
          flush();
          return fn.apply(null, arguments);
        };
      };
      var flushingOutside = function(fn) {
        return function() {
          if (!inBegin) flush();
          return fn.apply(null, arguments);
        };
      };
      _glTexCoord2f = flushingOutside(_glTexCoord2f);
      _glNormal3f = flushingOutside(_glNormal3f);
      _glColor4f = flushingOutside(_glColor4f);
      _glColor3f = flushingOutside(_glColor3f);
      _glBindTexture = flushing(_glBindTexture);
      _glCallLists = flushing(_glCallLists);
      // Frames drawn whole (a clear of the whole canvas) and in part (a clear inside a scissor
      // box), for a page or a test to see what the frame plan made of the kept buffer.
      var frames = Module['wobblerFrames'] = {whole: 0, partial: 0};
      var clear = _glClear;
      _glClear = function(mask) {
        if (mask & 0x4000 /* GL_COLOR_BUFFER_BIT */) {
          if (GLctx.isEnabled(0x0C11 /* GL_SCISSOR_TEST */)) frames.partial++;
          else frames.whole++;
        }
        clear(mask);
      };
      _glClear = flushing(_glClear);
      // The clear colour, asked every frame by the frame plan, answered here: WebGL's
      // getParameter waits for the GPU process each time, a third of a millisecond a frame.
      var clearColour = [0, 0, 0, 0];
      var clearColor = _glClearColor, getFloatv = _glGetFloatv;
      _glClearColor = function(r, g, b, a) {
        var clamp = function(v) { return Math.min(1, Math.max(0, v)); };
        clearColour = [clamp(r), clamp(g), clamp(b), clamp(a)];
        clearColor(r, g, b, a);
      };
      _glGetFloatv = function(pname, params) {
        if (pname != 0x0C22 /* GL_COLOR_CLEAR_VALUE */) return getFloatv(pname, params);
        for (var i = 0; i < 4; i++) HEAPF32[(params >> 2) + i] = Math.fround(clearColour[i]);
      };
      _glClearColor = flushing(_glClearColor);
      _glColorMaterial = flushing(_glColorMaterial);
      _glCullFace = flushing(_glCullFace);
      _glDeleteTextures = flushing(_glDeleteTextures);
      _glEnable = flushing(_glEnable);
      _glDisable = flushing(_glDisable);
      _glFrontFace = flushing(_glFrontFace);
      _glGetFloatv = flushing(_glGetFloatv);
      _glGetIntegerv = flushing(_glGetIntegerv);
      _glLightModelfv = flushing(_glLightModelfv);
      _glLightfv = flushing(_glLightfv);
      _glListBase = flushing(_glListBase);
      _glLoadIdentity = flushing(_glLoadIdentity);
      _glMaterialfv = flushing(_glMaterialfv);
      _glMateriali = flushing(_glMateriali);
      _glMatrixMode = flushing(_glMatrixMode);
      _glOrtho = flushing(_glOrtho);
      _glPixelStorei = flushing(_glPixelStorei);
      _glPopMatrix = flushing(_glPopMatrix);
      _glPushMatrix = flushing(_glPushMatrix);
      _glRotatef = flushing(_glRotatef);
      _glScalef = flushing(_glScalef);
      _glScissor = flushing(_glScissor);
      _glTexEnvi = flushing(_glTexEnvi);
      _glTexParameteri = flushing(_glTexParameteri);
      _glTranslated = flushing(_glTranslated);
      _glTranslatef = flushing(_glTranslatef);
      _glViewport = flushing(_glViewport);
      _gluBuild2DMipmaps = flushing(_gluBuild2DMipmaps);
      _gluPerspective = flushing(_gluPerspective);
      _SDL_GL_SwapBuffers = flushing(_SDL_GL_SwapBuffers);
      _glReadPixels = flushing(_glReadPixels);

      var enableTexture = _glEnable, disableTexture = _glDisable;
      _glEnable = function(cap) {
        if (cap == 0x0DE1 /* GL_TEXTURE_2D */) texture2D = true;
        enableTexture(cap);
      };
      _glDisable = function(cap) {
        if (cap == 0x0DE1) texture2D = false;
        disableTexture(cap);
      };

      // The calls a display list may hold: recorded while a list is compiled.
      var recorded = function(fn) {
        return function() {
          if (!WobblerGL.record(fn, arguments)) return fn.apply(null, arguments);
        };
      };
      _glBegin = recorded(_glBegin);
      _glEnd = recorded(_glEnd);
      _glVertex2i = recorded(_glVertex2i);
      _glVertex2f = recorded(_glVertex2f);
      _glVertex3f = recorded(_glVertex3f);
      _glTexCoord2f = recorded(_glTexCoord2f);
      _glNormal3f = recorded(_glNormal3f);
      _glColor4f = recorded(_glColor4f);
      _glColor3f = recorded(_glColor3f);
      _glTranslated = recorded(_glTranslated);
      _glTranslatef = recorded(_glTranslatef);
      _glScalef = recorded(_glScalef);
      _glRotatef = recorded(_glRotatef);
      _glBindTexture = recorded(_glBindTexture);
      _glEnable = recorded(_glEnable);
      _glDisable = recorded(_glDisable);
    },
  },

  // Draws what the batching above holds back; the browser's entry calls it after each pass, so
  // that a frame never ends with triangles undrawn.
  wobblerFlushGL__deps: ['$WobblerGL'],
  wobblerFlushGL: function() {
    if (WobblerGL.flush) WobblerGL.flush();
  },

  // The game's loop at rest: while the game stands with nothing due, the page asks for no
  // animation frames (each costs the browser a composite and the game a pass). Any input the game
  // could take wakes it from the input's own handler, so the next animation frame runs a pass as
  // it would have; so do the canvas's size changing and the page's focus and visibility. A rest
  // with a length ends by itself then. Module.wobblerPasses counts the passes run, and
  // Module.wobblerResting says whether and how the loop rests: false, 'input' (until input) or
  // 'timer' (until its time, or input first).
  $WobblerRest__deps: ['emscripten_resume_main_loop', '$runtimeKeepalivePop'],
  $WobblerRest: {
    resting: false,
    timeout: 0,
    listening: false,
    wake: function() {
      if (!WobblerRest.resting) return;
      WobblerRest.resting = Module['wobblerResting'] = false;
      clearTimeout(WobblerRest.timeout);
      Module['_wobblerCatchUp']();
      _emscripten_resume_main_loop();
      // The loop holds the runtime again (its own hold, taken as it starts).
      runtimeKeepalivePop();
    },
    listen: function() {
      if (WobblerRest.listening) return;
      WobblerRest.listening = true;
      var wake = WobblerRest.wake, options = {capture: true, passive: true};
      ['keydown', 'keyup', 'pointerdown', 'pointerup', 'pointercancel', 'touchstart', 'touchend',
       'touchcancel', 'mousedown', 'mouseup', 'focus', 'blur', 'resize', 'gamepadconnected',
       'gamepaddisconnected'].forEach(function(type) {
        window.addEventListener(type, wake, options);
      });
      ['visibilitychange', 'fullscreenchange'].forEach(function(type) {
        document.addEventListener(type, wake, options);
      });
      // The page's layout resizes the canvas without a window resize too (its touch controls).
      if (typeof ResizeObserver != 'undefined' && Module['canvas'])
        new ResizeObserver(wake).observe(Module['canvas']);
    },
  },

  // After each pass: rest < 0 goes on; 0 rests until input; more rests at most that many
  // milliseconds (when the game has something due by then). A clock given by the page
  // (Module.wobblerTicks, a test's) may move on at any time, so the loop never rests on it.
  wobblerPassEnded__deps: ['$WobblerRest', 'emscripten_pause_main_loop', '$runtimeKeepalivePush'],
  wobblerPassEnded: function(rest) {
    Module['wobblerPasses'] = (Module['wobblerPasses'] || 0) + 1;
    if (rest < 0 || Module['wobblerTicks'] || WobblerRest.resting) return;
    WobblerRest.listen();
    // The paused loop lets go of the runtime, which would end with nothing holding it.
    runtimeKeepalivePush();
    _emscripten_pause_main_loop();
    WobblerRest.resting = true;
    Module['wobblerResting'] = rest > 0 ? 'timer' : 'input';
    if (rest > 0) WobblerRest.timeout = setTimeout(WobblerRest.wake, rest);
  },

  // 1 when the canvas keeps what was drawn into it until the next frame draws over it: the
  // frame plan may then build on the frame shown last.
  $WobblerKept: {context: null, kept: 0},
  wobblerDrawingBufferKept__deps: ['$GL', '$WobblerKept'],
  wobblerDrawingBufferKept: function() {
    if (!GLctx) return 0;
    if (WobblerKept.context !== GLctx) {
      var attributes = GLctx.getContextAttributes();
      WobblerKept.context = GLctx;
      WobblerKept.kept = attributes && attributes.preserveDrawingBuffer ? 1 : 0;
    }
    return WobblerKept.kept;
  },

  // ------------------------------------------------------------------ display lists

  glGenLists__deps: ['$WobblerGL'],
  glGenLists: function(range) {
    if (range <= 0) return 0;
    var first = WobblerGL.nextList;
    WobblerGL.nextList += range;
    for (var i = 0; i < range; i++) WobblerGL.lists[first + i] = [];
    return first;
  },

  glNewList__deps: ['$WobblerGL'],
  glNewList: function(list, mode) {
    if (list == 0 || WobblerGL.compiling) {
      GL.recordError(list == 0 ? 0x0501 /* GL_INVALID_VALUE */ : 0x0502 /* GL_INVALID_OPERATION */);
      return;
    }
    WobblerGL.compiling = [];
    WobblerGL.compileMode = mode;
    WobblerGL.compilingName = list;
  },

  glEndList__deps: ['$WobblerGL'],
  glEndList: function() {
    if (!WobblerGL.compiling) {
      GL.recordError(0x0502 /* GL_INVALID_OPERATION */);
      return;
    }
    WobblerGL.lists[WobblerGL.compilingName] = WobblerGL.compiling;
    WobblerGL.compiling = null;
  },

  glDeleteLists__deps: ['$WobblerGL'],
  glDeleteLists: function(list, range) {
    for (var i = 0; i < range; i++) delete WobblerGL.lists[list + i];
  },

  glIsList__deps: ['$WobblerGL'],
  glIsList: function(list) {
    return WobblerGL.lists[list] ? 1 : 0;
  },

  glListBase__deps: ['$WobblerGL'],
  glListBase: function(base) {
    WobblerGL.listBase = base;
  },

  glCallList__deps: ['$WobblerGL'],
  glCallList: function(list) {
    if (WobblerGL.record(_glCallList, arguments)) return;
    WobblerGL.callList(list);
  },

  glCallLists__deps: ['$WobblerGL'],
  glCallLists: function(n, type, lists) {
    var names;
    switch (type) {
      case 0x1400: names = HEAP8.subarray(lists, lists + n); break; // GL_BYTE
      case 0x1401: names = HEAPU8.subarray(lists, lists + n); break; // GL_UNSIGNED_BYTE
      case 0x1402: names = HEAP16.subarray(lists >> 1, (lists >> 1) + n); break; // GL_SHORT
      case 0x1403: names = HEAPU16.subarray(lists >> 1, (lists >> 1) + n); break; // GL_UNSIGNED_SHORT
      case 0x1404: names = HEAP32.subarray(lists >> 2, (lists >> 2) + n); break; // GL_INT
      case 0x1405: names = HEAPU32.subarray(lists >> 2, (lists >> 2) + n); break; // GL_UNSIGNED_INT
      default: GL.recordError(0x0500 /* GL_INVALID_ENUM */); return;
    }
    // Copied: the list calls run after the caller's buffer may be gone when recorded.
    names = Array.prototype.slice.call(names);
    var base = WobblerGL.listBase;
    var run = function() {
      for (var i = 0; i < names.length; i++) WobblerGL.callList(base + names[i]);
    };
    if (WobblerGL.record(run, [])) return;
    run();
  },

  // ------------------------------------------------------------------ materials

  glColorMaterial__deps: ['$WobblerGL'],
  glColorMaterial: function(face, mode) {
    if (WobblerGL.colorMaterialMode != mode) {
      WobblerGL.colorMaterialMode = mode;
      if (WobblerGL.colorMaterialEnabled) WobblerGL.dropRenderers();
    }
  },

  // The emulation keeps one material, the front one; GL_BACK alone changes nothing it draws.
  glMaterialfv__deps: ['$GLEmulation'],
  glMaterialfv: function(face, pname, param) {
    if (face == 0x0405 /* GL_BACK */) return;
    var set = function(target) {
      for (var i = 0; i < 4; i++) target[i] = HEAPF32[(param >> 2) + i];
    };
    switch (pname) {
      case 0x1200: set(GLEmulation.materialAmbient); break;
      case 0x1201: set(GLEmulation.materialDiffuse); break;
      case 0x1602:
        set(GLEmulation.materialAmbient);
        set(GLEmulation.materialDiffuse);
        break;
      case 0x1202: set(GLEmulation.materialSpecular); break;
      case 0x1600: set(GLEmulation.materialEmission); break;
      case 0x1601: GLEmulation.materialShininess[0] = HEAPF32[param >> 2]; break;
      default: GL.recordError(0x0500 /* GL_INVALID_ENUM */);
    }
  },

  glMaterialf__deps: ['$GLEmulation'],
  glMaterialf: function(face, pname, value) {
    if (pname != 0x1601 /* GL_SHININESS */) {
      GL.recordError(0x0500 /* GL_INVALID_ENUM */);
      return;
    }
    if (face != 0x0405 /* GL_BACK */) GLEmulation.materialShininess[0] = value;
  },
  glMateriali__deps: ['glMaterialf'],
  glMateriali: function(face, pname, value) {
    _glMaterialf(face, pname, value);
  },

  // ------------------------------------------------------------------ textures

  // Pixels as WebGL takes them (RGB, RGBA or LUMINANCE bytes) from GL's client formats, the
  // BGR orders of TGA pictures among them; null for a format it cannot take.
  $WobblerTexture: {
    components: {
      0x1903: 1, 0x1909: 1, 0x190A: 2, 0x1907: 3, 0x80E0: 3, 0x1908: 4, 0x80E1: 4,
    },
    // GL_RED, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_BGR, GL_RGBA, GL_BGRA
    webFormat: {
      0x1903: 0x1909, 0x1909: 0x1909, 0x190A: 0x190A, 0x1907: 0x1907, 0x80E0: 0x1907,
      0x1908: 0x1908, 0x80E1: 0x1908,
    },
    convert: function(format, width, height, pixels) {
      var n = WobblerTexture.components[format];
      if (!n) return null;
      var size = width * height * n;
      var out = new Uint8Array(HEAPU8.subarray(pixels, pixels + size));
      var align = GL.unpackAlignment || 4;
      var stride = Math.ceil(width * n / align) * align;
      if (stride != width * n) {
        for (var y = 0; y < height; y++)
          out.set(HEAPU8.subarray(pixels + y * stride, pixels + y * stride + width * n), y * width * n);
      }
      if (format == 0x80E0 || format == 0x80E1) {
        for (var i = 0; i < size; i += n) {
          var b = out[i];
          out[i] = out[i + 2];
          out[i + 2] = b;
        }
      }
      return {format: WobblerTexture.webFormat[format], components: n, pixels: out};
    },

    // A picture whose sides are not powers of two, scaled to the nearest powers (as GLU does,
    // which WebGL 1 needs before it takes mipmaps), by sampling. As in GLU, a side half way
    // between two powers (3, 6, 12...) goes up.
    toPowerOfTwo: function(image, width, height, n) {
      var pot = function(v) {
        var p = 1;
        while (p * 2 <= v) p *= 2;
        return (v - p >= p / 2) ? p * 2 : p;
      };
      var w = pot(width), h = pot(height);
      if (w == width && h == height) return {pixels: image, width: width, height: height};
      var out = new Uint8Array(w * h * n);
      for (var y = 0; y < h; y++) {
        var sy = Math.min(height - 1, Math.floor((y + 0.5) * height / h));
        for (var x = 0; x < w; x++) {
          var sx = Math.min(width - 1, Math.floor((x + 0.5) * width / w));
          for (var c = 0; c < n; c++) out[(y * w + x) * n + c] = image[(sy * width + sx) * n + c];
        }
      }
      return {pixels: out, width: w, height: h};
    },
  },

  gluBuild2DMipmaps__deps: ['$WobblerTexture', '$GL'],
  gluBuild2DMipmaps: function(target, internalFormat, width, height, format, type, pixels) {
    if (width < 1 || height < 1) return 100901; // GLU_INVALID_VALUE
    if (type != 0x1401 /* GL_UNSIGNED_BYTE */) return 100900; // GLU_INVALID_ENUM
    var image = WobblerTexture.convert(format, width, height, pixels);
    if (!image) return 100900;
    var n = image.components;
    var level = WobblerTexture.toPowerOfTwo(image.pixels, width, height, n);
    var data = level.pixels, w = level.width, h = level.height;
    // The rows were already unpacked with the caller's alignment; WebGL reads them tight.
    GLctx.pixelStorei(0x0CF5 /* GL_UNPACK_ALIGNMENT */, 1);
    GLctx.texImage2D(target, 0, image.format, w, h, 0, image.format, 0x1401, data);
    GLctx.pixelStorei(0x0CF5, GL.unpackAlignment || 4);
    // The levels below are the browser's to make, off the page's thread; at the start, halving
    // every texture here held up the first frame.
    GLctx.generateMipmap(target);
    return 0;
  },

  $WobblerErrorStrings: {},
  gluErrorString__deps: ['$WobblerErrorStrings'],
  gluErrorString: function(code) {
    if (!WobblerErrorStrings[code]) {
      var text = {
        0: 'no error', 0x0500: 'invalid enumerant', 0x0501: 'invalid value',
        0x0502: 'invalid operation', 0x0503: 'stack overflow', 0x0504: 'stack underflow',
        0x0505: 'out of memory', 100900: 'invalid enumerant', 100901: 'invalid value',
        100902: 'out of memory',
      }[code];
      // GLU gives null for a code it does not know.
      if (text === undefined) return 0;
      WobblerErrorStrings[code] = allocateUTF8(text);
    }
    return WobblerErrorStrings[code];
  },

  // ------------------------------------------------------------------ SDL and the mixer

  // On the page's main thread nothing may block: the animation frame paces the game, so a delay
  // returns at once (emscripten's aborts the program).
  SDL_Delay: function(ms) {},

  // The clock: milliseconds since SDL started, or the page's own clock when it sets
  // Module.wobblerTicks (a function), so that a test can step the game by exact amounts.
  SDL_GetTicks__deps: ['$SDL'],
  SDL_GetTicks: function() {
    if (Module['wobblerTicks']) return Module['wobblerTicks']() | 0;
    return (Date.now() - SDL.startTime) | 0;
  },

  // A handle is an index into SDL's table; the table is emptied from its end as handles are
  // freed, so the first of a fresh table would be 0, which C reads as a failure. Slot 0 stays
  // taken, and a file that is not there gives no handle, as in SDL.
  SDL_RWFromFile__deps: ['$SDL', '$FS', '$Browser'],
  SDL_RWFromFile: function(name, mode) {
    var path = UTF8ToString(name);
    if (!FS.analyzePath(path).exists) {
      SDL.errorMessage = allocateUTF8('Couldn\'t open ' + path);
      return 0;
    }
    if (SDL.rwops.length == 0) SDL.rwops.push(null);
    var id = SDL.rwops.length;
    SDL.rwops.push({filename: path, mimetype: Browser.getMimetype(path)});
    return id;
  },

  SDL_FreeRW__deps: ['$SDL'],
  SDL_FreeRW: function(id) {
    if (id <= 0) return;
    SDL.rwops[id] = null;
    while (SDL.rwops.length > 1 && SDL.rwops[SDL.rwops.length - 1] === null) SDL.rwops.pop();
  },

  // SDL_mixer's rules, which emscripten's play call does not keep: a chunk started on a channel
  // stops the one playing there, and loops is a count (1 sounds twice; -1 for ever).
  Mix_PlayChannelTimed__deps: ['$SDL'],
  Mix_PlayChannelTimed: function(channel, id, loops, ticks) {
    var info = SDL.audios[id];
    if (!info || !info.webAudio) {
      SDL.errorMessage = allocateUTF8('Tried to play a NULL chunk');
      return -1;
    }
    if (channel == -1) {
      for (var i = 0; i < SDL.numChannels; i++) {
        if (!SDL.channels[i].audio) {
          channel = i;
          break;
        }
      }
      if (channel == -1) {
        SDL.errorMessage = allocateUTF8('No free channels available');
        return -1;
      }
    }
    var slot = SDL.channels[channel];
    if (!slot) return -1;
    if (slot.audio) slot.audio.pause();
    var sound = {paused: false, node: null};
    sound.pause = function() {
      sound.paused = true;
      if (sound.node) {
        sound.node.onended = null;
        try { sound.node.stop(); } catch (e) {}
        sound.node = null;
      }
    };
    var start = function() {
      if (sound.paused) return;
      var buffer = info.webAudio.decodedBuffer;
      var context = SDL.audioContext;
      var node = context.createBufferSource();
      node.buffer = buffer;
      var gain = context.createGain();
      gain.gain.value = slot.volume === undefined ? 1 : slot.volume;
      node.connect(gain);
      gain.connect(context.destination);
      var now = context.currentTime;
      if (loops != 0) node.loop = true;
      node.start(now);
      var length = loops < 0 ? Infinity : buffer.duration * (loops + 1);
      if (ticks >= 0) length = Math.min(length, ticks / 1000);
      if (isFinite(length)) node.stop(now + length);
      node.onended = function() {
        if (slot.audio === sound) slot.audio = null;
        sound.node = null;
      };
      sound.node = node;
    };
    slot.audio = sound;
    if (info.webAudio.decodedBuffer) start();
    else if (info.webAudio.onDecodeComplete) info.webAudio.onDecodeComplete.push(start);
    return channel;
  },
  Mix_PlayChannel: function(channel, id, loops) {
    return _Mix_PlayChannelTimed(channel, id, loops, -1);
  },
  Mix_PlayChannel__deps: ['Mix_PlayChannelTimed'],
};

mergeInto(LibraryManager.library, LibraryWobbler);

#pragma once
// How the searches over a dynamics treat what they are given and what they print: read from the
// options once, when the run builds the network's dynamics, and carried by every dynamics.

struct search_settings {
  // Option `split` 1: an excluded set given to an image or a search leaves its first image.
  bool split = false;
  // Option `verbosity`: the progress lines of the backward searches.
  int verbosity = 0;
  // Option `enableLimit` 1: the iteration limits (-iterlimit, -timelimit) stop the searches that
  // follow them; every asynchronous detection turns them off for the rest of the run.
  bool limits = false;
};

// The settings the options give now.
search_settings search_settings_from_options();

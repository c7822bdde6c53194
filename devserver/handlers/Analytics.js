// Start-up analytics: the client reports the sizes of the game-data files it downloaded. The last report is kept
// so a test can read it back with Analytics.lastReport.
exports.libraries = (args, ctx) => {
  // The call's one parameter is the client's argument array: [JSON text of the sizes].
  ctx.state.analyticsLibraries = Array.isArray(args[0]) ? args[0][0] : args[0];
  return { status: 1 };
};

exports.lastReport = (args, ctx) => ({ status: 1, result: ctx.state.analyticsLibraries ?? null });

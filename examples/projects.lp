/* Project selection: pick whole projects within the budget and the staff. */
max: 12 alpha + 9 beta + 7 gamma + 5 delta + 3 epsilon;

budget: 6 alpha + 5 beta + 4 gamma + 3 delta + 2 epsilon <= 12;
staff: alpha + beta + gamma + delta + epsilon <= 3;
exclusive: alpha + beta <= 1;

alpha <= 1; beta <= 1; gamma <= 1; delta <= 1; epsilon <= 1;

int alpha, beta, gamma, delta, epsilon;

use a::{b;

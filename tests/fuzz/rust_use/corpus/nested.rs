use a::{b::{c::{d::{e::{f, g}}}}};
use {x, y::z};
use ::{q};
